export { CodeBlock, highlightCode, highlightLanguage, type CodeLanguage } from './highlightCode';

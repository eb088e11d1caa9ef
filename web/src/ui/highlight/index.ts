export { CodeBlock, highlightCode, type CodeLanguage } from './highlightCode';

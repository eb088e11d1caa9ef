// The note editor's round-trip engine, bundled for the Node benchmark.
export { mountTestEditor } from '../../web/src/modules/agent-management/knowledge/editor/testEditor';
export {
  knowledgeMarkdownEngine,
  markdownSerializer,
} from '../../web/src/modules/agent-management/knowledge/editor/knowledgeMarkdownSession';
export { readKnowledgeMarkdown } from '../../web/src/modules/agent-management/knowledge/editor/readKnowledgeMarkdown';
export { writeKnowledgeMarkdown } from '../../web/src/modules/agent-management/knowledge/editor/writeKnowledgeMarkdown';

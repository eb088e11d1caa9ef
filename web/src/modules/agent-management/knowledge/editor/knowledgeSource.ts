import { Extension } from '@tiptap/core';

/** The top-level node types that remember the source piece they were read from. */
export const KNOWLEDGE_SOURCE_TYPES = [
  'paragraph',
  'heading',
  'bulletList',
  'orderedList',
  'taskList',
  'blockquote',
  'codeBlock',
  'horizontalRule',
  'table',
  'lantrelBlock',
  'lantrelText',
] as const;

/**
 * Index of the source piece a top-level node was read from. Never rendered, never read from
 * pasted HTML and not carried to the second half of a split node, so only the node that really
 * came from a piece can reuse its bytes.
 */
export const KnowledgeSource = Extension.create({
  name: 'knowledgeSource',
  addGlobalAttributes() {
    return [
      {
        types: [...KNOWLEDGE_SOURCE_TYPES],
        attributes: {
          knowledgeSource: {
            default: null,
            rendered: false,
            keepOnSplit: false,
            parseHTML: () => null,
          },
        },
      },
    ];
  },
});

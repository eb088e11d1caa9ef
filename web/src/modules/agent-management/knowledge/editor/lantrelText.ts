import { Node } from '@tiptap/core';

export const LEGACY_TEXT_CLASS = 'workspace-knowledge__legacy-text';

/** The Markdown of an exported text panel, edited in place inside its chart_json block. */
export const LantrelText = Node.create({
  name: 'lantrelText',
  group: 'block',
  content: 'block+',
  defining: true,
  isolating: true,
  addAttributes() {
    return { raw: { default: '', rendered: false, parseHTML: () => '' } };
  },
  renderHTML() {
    return ['div', { class: LEGACY_TEXT_CLASS }, 0];
  },
});

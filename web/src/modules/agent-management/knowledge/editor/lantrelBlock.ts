import { Node } from '@tiptap/core';

/**
 * A piece of a note the rich editor must not reinterpret (a note block, raw HTML, footnotes,
 * link definitions): its exact text, edited as code.
 */
export const LantrelBlock = Node.create({
  name: 'lantrelBlock',
  group: 'block',
  content: 'text*',
  marks: '',
  code: true,
  defining: true,
  parseHTML() {
    return [{ tag: 'div[data-lantrel-block]', preserveWhitespace: 'full' }];
  },
  renderHTML() {
    return ['div', { 'data-lantrel-block': '' }, ['pre', 0]];
  },
  renderMarkdown(node) {
    return node.content?.map((child) => child.text ?? '').join('') ?? '';
  },
});

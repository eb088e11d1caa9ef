import { Editor } from '@tiptap/core';
import type { Marked } from 'marked';

import { knowledgeEditorExtensions } from './knowledgeEditorExtensions';
import { loadKnowledgeMarkdown, type KnowledgeMarkdownSession } from './knowledgeMarkdownSession';
import { createKnowledgeMarked } from './knowledgeMarked';
import type { KnowledgeReadOptions } from './readKnowledgeMarkdown';

/** A real editor mounted in the test document with a note loaded. */
export function mountTestEditor(
  text: string,
  options: KnowledgeReadOptions = {},
): { editor: Editor; marked: Marked; session: KnowledgeMarkdownSession } {
  const marked = createKnowledgeMarked();
  const element = document.createElement('div');
  document.body.append(element);
  const editor = new Editor({ element, extensions: knowledgeEditorExtensions({ marked }), injectCSS: false });
  return { editor, marked, session: loadKnowledgeMarkdown(editor, marked, text, options) };
}

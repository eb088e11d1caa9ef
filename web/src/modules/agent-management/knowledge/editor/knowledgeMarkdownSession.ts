import type { Editor } from '@tiptap/core';
import { EditorState } from '@tiptap/pm/state';
import type { Marked } from 'marked';

import { readKnowledgeMarkdown, type KnowledgeMarkdownEngine, type KnowledgeReadOptions } from './readKnowledgeMarkdown';
import type { MarkdownRead } from './sourcePiece';
import { writeKnowledgeMarkdown, type NodeSerializer } from './writeKnowledgeMarkdown';

export function knowledgeMarkdownEngine(editor: Editor, marked: Marked): KnowledgeMarkdownEngine {
  const markdown = editor.markdown;
  if (!markdown) throw new Error('The note editor needs the Markdown extension.');
  return { schema: editor.schema, markdown, marked };
}

export function markdownSerializer(engine: KnowledgeMarkdownEngine): NodeSerializer {
  return (node) => engine.markdown.serialize(node.type === engine.schema.topNodeType ? node.toJSON() : { type: 'doc', content: [node.toJSON()] });
}

/** One note loaded into an editor: reading it in and writing the editor's document back out. */
export interface KnowledgeMarkdownSession {
  read: MarkdownRead;
  /** The editor's current document as Markdown. */
  write: () => string;
}

export function loadKnowledgeMarkdown(
  editor: Editor,
  marked: Marked,
  text: string,
  options: KnowledgeReadOptions,
): KnowledgeMarkdownSession {
  const engine = knowledgeMarkdownEngine(editor, marked);
  const read = readKnowledgeMarkdown(engine, text, options);
  const serialize = markdownSerializer(engine);
  // A fresh state: no update event for the load, and no undo back into the previous text.
  editor.view.updateState(EditorState.create({ doc: read.doc, plugins: editor.state.plugins }));
  return { read, write: () => writeKnowledgeMarkdown(editor.state.doc, read, serialize) };
}

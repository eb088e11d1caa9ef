import { Extension } from '@tiptap/core';
import { Fragment, Slice, type Node as ProseMirrorNode } from '@tiptap/pm/model';
import { Plugin, PluginKey, Selection, type EditorState } from '@tiptap/pm/state';

import type { Marked } from 'marked';

import type { KnowledgeMarkdownEngine } from './readKnowledgeMarkdown';
import { readKnowledgeMarkdown } from './readKnowledgeMarkdown';

export interface KnowledgePasteOptions {
  marked: Marked | null;
}

/**
 * Nodes read from pasted text. They come from no piece of the note, and a pasted text panel
 * keeps its whole fenced text, since no block around it could take its Markdown back.
 */
export function readPastedMarkdown(engine: KnowledgeMarkdownEngine, text: string, embedded: boolean): Fragment {
  const read = readKnowledgeMarkdown(engine, text, { embedded });
  const nodes: ProseMirrorNode[] = [];
  read.doc.forEach((node) => {
    if (node.type.name === 'lantrelText') {
      const raw = String(node.attrs['raw'] ?? '');
      nodes.push(engine.schema.nodes['lantrelBlock']!.create(null, raw === '' ? null : engine.schema.text(raw)));
    } else {
      nodes.push(node.type.create({ ...node.attrs, knowledgeSource: null }, node.content, node.marks));
    }
  });
  return Fragment.from(nodes);
}

function insideTextPanel(state: EditorState): boolean {
  const { $from } = state.selection;
  for (let depth = $from.depth; depth > 0; depth -= 1) {
    if ($from.node(depth).type.name === 'lantrelText') return true;
  }
  return false;
}

const pasteKey = new PluginKey('knowledgePaste');

/** Plain-text paste reads Markdown with the note reader; pasted HTML goes through the schema. */
export const KnowledgePaste = Extension.create<KnowledgePasteOptions>({
  name: 'knowledgePaste',
  addOptions() {
    return { marked: null };
  },
  addProseMirrorPlugins() {
    const { editor, options } = this;
    return [
      new Plugin({
        key: pasteKey,
        props: {
          handlePaste: (view, event) => {
            const data = event.clipboardData;
            const engine: KnowledgeMarkdownEngine | null =
              options.marked && editor.markdown
                ? { schema: editor.schema, markdown: editor.markdown, marked: options.marked }
                : null;
            if (!data || !engine || data.getData('text/html').trim() !== '') return false;
            const text = data.getData('text/plain');
            const { state } = view;
            const { selection, doc } = state;
            if (text === '' || selection.$from.parent.type.spec.code) return false;
            const fragment = readPastedMarkdown(engine, text, insideTextPanel(state));
            if (fragment.childCount === 0) return false;
            const { $from, $to } = selection;
            const tr = state.tr;
            const everything = selection.from <= Selection.atStart(doc).from && selection.to >= Selection.atEnd(doc).to;
            const wholeParagraph =
              $from.sameParent($to) &&
              $from.parent.type.name === 'paragraph' &&
              $from.parent.content.size > 0 &&
              $from.parentOffset === 0 &&
              $to.parentOffset === $from.parent.content.size;
            if (everything) tr.replaceWith(0, doc.content.size, fragment);
            else if (wholeParagraph) tr.replaceWith($from.before(), $from.after(), fragment);
            else tr.replaceSelection(Slice.maxOpen(fragment));
            view.dispatch(tr.scrollIntoView().setMeta('paste', true));
            return true;
          },
        },
      }),
    ];
  },
});

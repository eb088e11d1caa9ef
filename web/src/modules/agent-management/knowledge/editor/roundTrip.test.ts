// @vitest-environment jsdom
import type { Editor } from '@tiptap/core';
import type { Node as ProseMirrorNode } from '@tiptap/pm/model';
import spec from 'commonmark-spec';
import { afterEach, describe, expect, it } from 'vitest';

import {
  knowledgeMarkdownEngine,
  loadKnowledgeMarkdown,
  markdownSerializer,
  type KnowledgeMarkdownSession,
} from './knowledgeMarkdownSession';
import { createKnowledgeMarked } from './knowledgeMarked';
import { readKnowledgeMarkdown } from './readKnowledgeMarkdown';
import { CORPUS_TITLES, ROUND_TRIP_CORPUS } from './roundTripCorpus';
import { mountTestEditor } from './testEditor';
import { writeKnowledgeMarkdown } from './writeKnowledgeMarkdown';

const editors: Editor[] = [];
function mount(text: string, options: Parameters<typeof mountTestEditor>[1] = {}) {
  const mounted = mountTestEditor(text, options);
  editors.push(mounted.editor);
  return mounted;
}
afterEach(() => {
  editors.splice(0).forEach((editor) => editor.destroy());
});

function optionsFor(name: string) {
  return {
    ...(CORPUS_TITLES[name] !== undefined ? { title: CORPUS_TITLES[name] } : {}),
    migrated: name === 'migrated',
  };
}

/** Document position just inside the end of the first text block of the top-level node at `index`. */
function typingPosition(doc: ProseMirrorNode, index: number): number | undefined {
  let offset = 0;
  for (let child = 0; child < index; child += 1) offset += doc.child(child).nodeSize;
  const node = doc.child(index);
  if (node.isTextblock) return offset + 1 + node.content.size;
  let found: number | undefined;
  node.descendants((inner, position) => {
    if (found !== undefined) return false;
    if (inner.isTextblock) {
      found = offset + 1 + position + 1 + inner.content.size;
      return false;
    }
    return true;
  });
  return found;
}

function withoutSource(node: ProseMirrorNode): unknown {
  const json = node.toJSON() as { attrs?: Record<string, unknown> };
  if (json.attrs) delete json.attrs['knowledgeSource'];
  return json;
}

/** Writes through the pieces, past the shortcut for an untouched document. */
function writeThroughPieces(editor: Editor, session: KnowledgeMarkdownSession): string {
  const engine = knowledgeMarkdownEngine(editor, createKnowledgeMarked());
  const other = { ...session.read, doc: engine.schema.topNodeType.create(null, engine.schema.nodes['paragraph']!.create()) };
  return writeKnowledgeMarkdown(editor.state.doc, other, markdownSerializer(engine));
}

describe('round trip without edits', () => {
  it.each(Object.entries(ROUND_TRIP_CORPUS))('%s is byte-identical', (name, text) => {
    const { editor, session } = mount(text, optionsFor(name));
    expect(session.write()).toBe(text);
    if (session.read.pieces.length > 0) expect(writeThroughPieces(editor, session)).toBe(text);
  });

  it('gives every CommonMark example back byte for byte', () => {
    const { editor, marked } = mount('');
    const failures: number[] = [];
    for (const example of spec.tests) {
      const session = loadKnowledgeMarkdown(editor, marked, example.markdown, {});
      const pieced = session.read.pieces.length > 0 ? writeThroughPieces(editor, session) : example.markdown;
      if (session.write() !== example.markdown || pieced !== example.markdown) failures.push(example.number);
    }
    expect(failures).toEqual([]);
  }, 60_000);
});

describe('round trip with one edit', () => {
  const cases = Object.entries(ROUND_TRIP_CORPUS).flatMap(([name, text]) => {
    const { editor, session } = mountTestEditor(text, optionsFor(name));
    const count = session.read.pieces.length;
    editor.destroy();
    return Array.from({ length: count }, (_, index) => [name, index, text] as const);
  });

  it.each(cases)('%s: typing in node %i changes only that node', (name, index, text) => {
    const { editor, session } = mount(text, optionsFor(name));
    const position = typingPosition(editor.state.doc, index);
    if (position === undefined) return;
    editor.view.dispatch(editor.state.tr.insertText('Q', position));
    const written = session.write();
    const piece = session.read.pieces[index]!;
    const before = text.slice(0, piece.start + piece.prefix.length);
    const after = text.slice(piece.end);
    expect(written.startsWith(before)).toBe(true);
    expect(written.endsWith(after)).toBe(true);
    const middle = written.slice(before.length, written.length - after.length);
    expect(middle).toContain('Q');
    const edited = editor.state.doc.child(index);
    if (edited.type.name === 'lantrelBlock' || edited.type.name === 'lantrelText') return;
    const marked = createKnowledgeMarked();
    const engine = knowledgeMarkdownEngine(editor, marked);
    const reread = readKnowledgeMarkdown(engine, middle.replace(/\r\n?/g, '\n'), { embedded: true });
    expect(reread.doc.childCount).toBe(1);
    expect(withoutSource(reread.doc.child(0))).toEqual(withoutSource(edited));
  });

  it('keeps the bytes of a node whose typing was undone', () => {
    const text = ROUND_TRIP_CORPUS['crlf']!;
    const { editor, session } = mount(text, optionsFor('crlf'));
    editor.view.dispatch(editor.state.tr.insertText('A', typingPosition(editor.state.doc, 0)!));
    const afterA = session.write();
    editor.view.dispatch(editor.state.tr.insertText('B', typingPosition(editor.state.doc, 2)!));
    expect(session.write()).not.toBe(afterA);
    editor.commands.undo();
    expect(session.write()).toBe(afterA);
  });
});

describe('probes', () => {
  it('keeps CRLF around a typed character', () => {
    const { editor, session } = mount('one\r\n\r\ntwo\r\n');
    editor.view.dispatch(editor.state.tr.insertText('X', typingPosition(editor.state.doc, 1)!));
    expect(session.write()).toBe('one\r\n\r\ntwoX\r\n');
  });

  it('writes an empty text when everything is deleted', () => {
    const { editor, session } = mount(ROUND_TRIP_CORPUS['blocks']!, optionsFor('blocks'));
    editor.commands.selectAll();
    editor.commands.deleteSelection();
    expect(session.write()).toBe('');
  });

  it('rewrites only the JSON string of an edited text panel', () => {
    const text = ROUND_TRIP_CORPUS['textPanelTight']!;
    const { editor, session } = mount(text);
    editor.view.dispatch(editor.state.tr.insertText('!', typingPosition(editor.state.doc, 0)!));
    expect(session.write()).toBe(
      '```chart_json\n{"type":"text","queries":[{"query":{"content":"Say \\"hi\\"!!"}}]}\n```\n',
    );
  });

  it('writes a new paragraph after an empty titled note with a blank line', () => {
    const { editor, session } = mount('# Only a title', { title: 'Only a title' });
    editor.commands.insertContent('Body');
    expect(session.write()).toBe('# Only a title\n\nBody');
  });

  it('separates a split paragraph with two line endings', () => {
    const { editor, session } = mount('ab\r\n');
    editor.commands.setTextSelection(2);
    editor.commands.splitBlock();
    expect(session.write()).toBe('a\r\n\r\nb\r\n');
  });

  it('folds a heading naming a chart into its block', () => {
    const { session } = mount(ROUND_TRIP_CORPUS['blocks']!, optionsFor('blocks'));
    const folded = session.read.pieces.find((piece) => piece.prefix.startsWith('## CPU usage'));
    expect(folded?.node.type.name).toBe('lantrelBlock');
    expect(session.read.prefix).toBe('# Service overview\n\n');
  });

  it('keeps raw HTML as literal text, never as markup', () => {
    const { editor } = mount('<img src=x onerror="window.pwned=1">\n\nText <script>window.pwned=2</script>\n');
    expect(editor.view.dom.querySelector('img, script')).toBeNull();
    expect(editor.state.doc.child(0).type.name).toBe('lantrelBlock');
    expect(editor.state.doc.child(1).type.name).toBe('lantrelBlock');
  });

  it('aligns table cells without style attributes', () => {
    const { editor } = mount(ROUND_TRIP_CORPUS['alignedTable']!);
    const cells = editor.view.dom.querySelectorAll('td, th');
    expect(cells.length).toBeGreaterThan(0);
    expect(editor.view.dom.querySelectorAll('td[style], th[style]')).toHaveLength(0);
    expect(editor.view.dom.querySelector('th[data-align="center"]')).not.toBeNull();
  });

  it('draws unsafe images as their alternative text', () => {
    const { editor } = mount('![alt text](javascript:alert(1)) ![ok](https://a.example/i.png)\n');
    const images = [...editor.view.dom.querySelectorAll('img:not(.ProseMirror-separator)')];
    expect(images.map((image) => image.getAttribute('src'))).toEqual(['https://a.example/i.png']);
    expect(editor.view.dom.textContent).toContain('alt text');
  });

  it('injects no style element', () => {
    mount('x');
    expect(document.querySelectorAll('style')).toHaveLength(0);
  });
});

function paste(editor: Editor, text: string, html = ''): void {
  const event = new Event('paste', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'clipboardData', {
    value: { getData: (type: string) => (type === 'text/plain' ? text : type === 'text/html' ? html : ''), types: ['text/plain'] },
  });
  editor.view.dom.dispatchEvent(event);
}

describe('pasting plain text', () => {
  it('replaces the whole document with the parsed nodes', () => {
    const { editor, session } = mount('old\n\ntext\n');
    editor.commands.selectAll();
    paste(editor, '# New\n\n- a\n- b\n\n```chart\nx: 1\n```');
    expect(editor.state.doc.toJSON().content.map((node: { type: string }) => node.type)).toEqual([
      'heading',
      'bulletList',
      'lantrelBlock',
    ]);
    expect(session.write()).toBe('# New\n\n- a\n- b\n\n```chart\nx: 1\n```\n');
  });

  it('replaces a wholly selected paragraph', () => {
    const { editor, session } = mount('keep\n\nswap\n\nkeep too\n');
    editor.commands.setTextSelection({ from: 7, to: 11 });
    paste(editor, '> quoted');
    expect(session.write()).toBe('keep\n\n> quoted\n\nkeep too\n');
  });

  it('leaves pasted HTML to the schema', () => {
    const { editor } = mount('x\n');
    editor.commands.selectAll();
    paste(editor, 'plain', '<p>from <b>html</b></p><script>window.pwned=1</script><img src="javascript:alert(1)">');
    expect(editor.getHTML()).not.toMatch(/script|javascript/);
    expect(editor.state.doc.textContent).toContain('from html');
  });
});

// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';

import { splitNote } from '../model/splitNote';
import { knowledgeMarkdownEngine, markdownSerializer } from './knowledgeMarkdownSession';
import { readKnowledgeMarkdown } from './readKnowledgeMarkdown';
import { mountTestEditor } from './testEditor';
import { writeKnowledgeMarkdown } from './writeKnowledgeMarkdown';

// Every "- " opens a list inside the previous item.
const deepList = `${'- '.repeat(10_000)}x\n`;
const deepQuote = `${'>'.repeat(10_000)} deep`;
const bigNote = `${'A paragraph of a long note with **bold** text.\n\n'.repeat(110_000)}`;

describe('hostile notes', () => {
  it.each([
    ['a list 10,000 deep', deepList],
    ['a quote 10,000 deep', deepQuote],
  ])('reads and writes %s without a crash', (_, text) => {
    const { editor, session } = mountTestEditor(text);
    expect(session.write()).toBe(text);
    editor.destroy();
  });

  it('reads a 5 MB note and writes it back through its pieces', () => {
    expect(bigNote.length).toBeGreaterThan(5_000_000);
    const { editor, marked } = mountTestEditor('');
    const engine = knowledgeMarkdownEngine(editor, marked);
    const read = readKnowledgeMarkdown(engine, bigNote);
    const other = { ...read, doc: engine.schema.topNodeType.create(null, engine.schema.nodes['paragraph']!.create()) };
    expect(writeKnowledgeMarkdown(read.doc, other, markdownSerializer(engine))).toBe(bigNote);
    editor.destroy();
  }, 60_000);

  it('splits malformed blocks into error parts', () => {
    const text = '```chart\n{{{\n```\n```chart_json\n{"type": \n```\n```runbook\n- - -\n```\n';
    expect(splitNote(text).map((part) => part.kind)).toEqual(['error', 'error', 'error']);
  });
});

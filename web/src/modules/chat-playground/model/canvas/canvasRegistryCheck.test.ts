import { describe, expect, it } from 'vitest';

import { assertCanvasBlockRegistry, missingCanvasBlockTypes } from './canvasRegistryCheck';
import { cellText, itemsBlockSchema, readBlockProps, tableBlockSchema } from './canvasBlockProps';

describe('canvas registry check', () => {
  const noop = () => null;
  it('names every missing block type', () => {
    expect(missingCanvasBlockTypes({ AgentStatusBlock: noop })).toHaveLength(12);
    expect(() => assertCanvasBlockRegistry({ AgentStatusBlock: noop, AgentNoteBlock: 'not a component' })).toThrow(
      /^Missing Agent UI block renderer\(s\): summary, metrics, chart, table, investigation_flow, query_ledger, platform_link, findings, evidence, actions, approval_list, note$/,
    );
  });
});

describe('canvas block props', () => {
  it('reads what fits and drops what does not', () => {
    const table = readBlockProps(tableBlockSchema, { title: 'T', columns: ['a', { key: 'b', label: 'B' }, 3], rows: [[1, 2], { a: 1 }, 'x'] });
    expect(table.columns).toEqual(['a', { key: 'b', label: 'B' }]);
    expect(table.rows).toHaveLength(2);
    expect(readBlockProps(itemsBlockSchema, 'nonsense').items).toEqual([]);
    expect(readBlockProps(itemsBlockSchema, { items: [{ title: 1, severity: {} }] }).items).toEqual([{ title: '1' }]);
  });
  it.each([
    [null, ''],
    [3, '3'],
    [{ a: 1 }, '{"a":1}'],
  ])('cell %o', (value, text) => {
    expect(cellText(value)).toBe(text);
  });
});

import { parseMarkdownIntoBlocks } from 'streamdown';
import { describe, expect, it, vi } from 'vitest';

import { hasOversizedBlock, OVERSIZED_BLOCK } from './BoundedBlock';
import { OversizedBlockCheck } from './OversizedBlockCheck';

const paragraphs = (count: number, size = 200) => Array.from({ length: count }, (_, index) => `${String(index).padEnd(size, 'x')}\n\n`).join('');

/** Grows `text` in 20-character steps and checks every verdict against the whole split. */
function grow(text: string, from: number) {
  const split = vi.fn(parseMarkdownIntoBlocks);
  const check = new OversizedBlockCheck(split);
  const wrong: number[] = [];
  for (let end = from; end <= text.length; end += 20) {
    const source = text.slice(0, end);
    if (check.check(source) !== hasOversizedBlock(source, parseMarkdownIntoBlocks)) wrong.push(end);
  }
  return { wrong, splits: split.mock.calls.length };
}

describe('OversizedBlockCheck', () => {
  it.each([
    ['small blocks', paragraphs(300), 20],
    ['a paragraph that outgrows the limit', paragraphs(100) + 'y'.repeat(OVERSIZED_BLOCK + 500), OVERSIZED_BLOCK - 200],
    ['a link definition late in a long answer', paragraphs(200) + '[a]: https://example.com\n\n' + paragraphs(2), OVERSIZED_BLOCK + 100],
    ['a footnote late in a long answer', paragraphs(200) + 'see[^1]\n\n[^1]: note\n', OVERSIZED_BLOCK + 100],
    ['an HTML block closed across blank lines', paragraphs(100) + '<div>\n\n' + paragraphs(200) + '</div>\n\n', OVERSIZED_BLOCK + 100],
  ])('agrees with the whole split on every delta: %s', (_name, text, from) => {
    expect(grow(text, from).wrong).toEqual([]);
  });

  it('splits a growing answer of small blocks only when it first passes the limit', () => {
    const text = paragraphs(300);
    expect(text.length).toBeGreaterThan(OVERSIZED_BLOCK * 1.5);
    expect(grow(text, OVERSIZED_BLOCK - 100).splits).toBe(1);
  });

  it('checks a text that does not extend the last one afresh', () => {
    const split = vi.fn(parseMarkdownIntoBlocks);
    const check = new OversizedBlockCheck(split);
    expect(check.check(paragraphs(200))).toBe(false);
    expect(check.check('z'.repeat(OVERSIZED_BLOCK + 1))).toBe(true);
    expect(check.check('short')).toBe(false);
    expect(split).toHaveBeenCalledTimes(2);
  });
});

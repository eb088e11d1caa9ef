import { describe, expect, it } from 'vitest';

import { markdownNestingDepth } from './markdownNesting';

describe('markdownNestingDepth', () => {
  it.each([
    ['plain text', 0],
    ['- a\n  - b\n    - c', 2],
    ['- - - x', 3],
    ['> > quote', 2],
    ['>>> packed', 3],
    ['1. one\n   2) two', 1],
    [`${' '.repeat(400)}deep`, 200],
    ['-not a list', 0],
  ])('%j', (text, expected) => {
    expect(markdownNestingDepth(text)).toBe(expected);
  });

  it('stops early on a hostile line', () => {
    expect(markdownNestingDepth(`${'- '.repeat(100_000)}x`)).toBeGreaterThan(64);
  });
});

import { describe, expect, it } from 'vitest';

import { JsonLinesSplitter } from './jsonLines';

describe('JsonLinesSplitter', () => {
  it.each([
    [['{"a":1}\n{"b":2}\n'], [{ a: 1 }, { b: 2 }]],
    [['{"a":', '1}\n{"b"', ':2}'], [{ a: 1 }, { b: 2 }]],
    [['{"a":1}\r\n\r\n', '  \n\t{"b":2} \r\n'], [{ a: 1 }, { b: 2 }]],
    [['1\n"x"\nnull\n[]'], [1, 'x', null, []]],
    [['', '\n', ' '], []],
  ])('%j', (pieces, expected) => {
    const splitter = new JsonLinesSplitter();
    const out: unknown[] = [];
    for (const piece of pieces) splitter.push(piece, out);
    splitter.end(out);
    expect(out).toEqual(expected);
  });

  it('throws on a line that is not JSON', () => {
    expect(() => new JsonLinesSplitter().push('{"a":1}\n{oops}\n')).toThrow(SyntaxError);
  });
});

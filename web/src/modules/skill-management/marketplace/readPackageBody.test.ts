import { describe, expect, it } from 'vitest';

import { readPackageBody } from './readPackageBody';

function reply(pieces: number[][], headers: Record<string, string> = {}): Response {
  let next = 0;
  const body = new ReadableStream<Uint8Array>({
    pull(controller) {
      if (next < pieces.length) controller.enqueue(new Uint8Array(pieces[next++]!));
      else controller.close();
    },
  });
  return new Response(body, { headers });
}

describe('readPackageBody', () => {
  it.each([
    ['size from the entry', undefined, {}, 4, [0.5, 1]],
    ['size from Content-Length', undefined, { 'content-length': '4' }, undefined, [0.5, 1]],
    ['no size at all: progress unknown', undefined, {}, undefined, [null, null]],
    ['an absurd entry size is not allocated up front', undefined, {}, 2 ** 52, [0, 0]],
  ])('%s', async (_, __, headers, size, progress) => {
    const seen: (number | null)[] = [];
    const bytes = await readPackageBody(reply([[1, 2], [3, 4]], headers), size, (fraction) => seen.push(fraction));
    expect([...bytes]).toEqual([1, 2, 3, 4]);
    expect(seen.map((value) => (value === null ? null : Math.round(value * 100) / 100))).toEqual(progress);
  });

  it('stops reading past the announced size; the result cannot match it', async () => {
    const bytes = await readPackageBody(reply([[1, 2], [3, 4], [5, 6]]), 3, () => undefined);
    expect(bytes.byteLength).toBe(3 + 1);
  });
});

import { describe, expect, it, vi } from 'vitest';

import { createResponseCache } from './responseCache';

function setup(maxEntries = 80) {
  let time = 1_000;
  const cache = createResponseCache({ ttlMs: 60_000, maxEntries, now: () => time });
  return { cache, advance: (ms: number) => (time += ms) };
}

describe('createResponseCache', () => {
  it('shares one request per key while it lives, and asks again after 60 s', async () => {
    const { cache, advance } = setup();
    const load = vi.fn(async () => 'report');
    const [a, b] = await Promise.all([cache.get('k', load), cache.get('k', load)]);
    expect([a, b]).toEqual(['report', 'report']);
    advance(59_999);
    await cache.get('k', load);
    expect(load).toHaveBeenCalledTimes(1);
    advance(1);
    await cache.get('k', load);
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('forgets a failed request at once', async () => {
    const { cache } = setup();
    const load = vi.fn().mockRejectedValueOnce(new Error('down')).mockResolvedValueOnce('ok');
    await expect(cache.get('k', load)).rejects.toThrow('down');
    await Promise.resolve();
    await expect(cache.get('k', load)).resolves.toBe('ok');
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('keeps at most 80 entries, dropping expired ones first and then the oldest', async () => {
    const { cache, advance } = setup();
    await cache.get('old', async () => 0);
    advance(60_000);
    for (let i = 0; i < 80; i += 1) await cache.get(`k${i}`, async () => i);
    expect(cache.size()).toBe(80);
    await cache.get('k80', async () => 80);
    expect(cache.size()).toBe(80);
    const reload = vi.fn(async () => 0);
    await cache.get('k0', reload);
    expect(reload).toHaveBeenCalledTimes(1);
    await cache.get('k80', reload);
    expect(reload).toHaveBeenCalledTimes(1);
  });
});

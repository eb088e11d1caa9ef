import { describe, expect, it, vi } from 'vitest';

import { AttachmentPreviewCache, PREVIEW_BLOB_MAX_BYTES } from './attachmentPreviewCache';

function sizedBlob(size: number): Blob {
  return { size } as Blob;
}

describe('attachment preview cache', () => {
  it('shares a load in flight and keeps at most a hundred previews, oldest released first', async () => {
    let made = 0;
    const revoke = vi.fn();
    const cache = new AttachmentPreviewCache(() => `blob:${(made += 1)}`, revoke);
    const fetchBlob = vi.fn(async () => sizedBlob(10));
    const [a, b] = await Promise.all([cache.load('k0', fetchBlob), cache.load('k0', fetchBlob)]);
    expect(a).toBe(b);
    expect(fetchBlob).toHaveBeenCalledTimes(1);
    for (let i = 1; i <= 100; i += 1) await cache.load(`k${i}`, async () => sizedBlob(10));
    expect(cache.size).toBe(100);
    expect(cache.get('k0')).toBeUndefined();
    expect(revoke).toHaveBeenCalledWith('blob:1');
  });

  it('does not preview a blob above 64 MiB and frees everything on clear', async () => {
    const revoke = vi.fn();
    const cache = new AttachmentPreviewCache(() => 'blob:x', revoke);
    expect(await cache.load('big', async () => sizedBlob(PREVIEW_BLOB_MAX_BYTES + 1))).toBeUndefined();
    expect(await cache.load('ok', async () => sizedBlob(5))).toBe('blob:x');
    expect(await cache.load('fails', async () => Promise.reject(new Error('offline')))).toBeUndefined();
    cache.clear();
    expect(revoke).toHaveBeenCalledTimes(1);
    expect(cache.get('ok')).toBeUndefined();
  });
});

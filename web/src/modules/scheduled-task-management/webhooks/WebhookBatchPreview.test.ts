import { describe, expect, it } from 'vitest';

import { readWebhookBatch } from './WebhookBatchPreview';

describe('reading a batch preview', () => {
  it.each([
    ['nothing', null, { items: [], hasMore: false }],
    ['a list of junk', { items: 'x', has_more: 'yes' }, { items: [], hasMore: false }],
    ['structured content as JSON text', { items: [{ uuid: 'a', content: { title: 't' } }, { uuid: 'b', content: 'plain' }], has_more: true }, { items: [{ key: 'a', content: '{"title":"t"}' }, { key: 'b', content: 'plain' }], hasMore: true }],
  ])('%s', (_name, reply, expected) => {
    expect(readWebhookBatch(reply)).toEqual(expected);
  });

  it('cuts a 1 MB input and more than 50 inputs', () => {
    const huge = 'x'.repeat(1_000_000);
    const batch = readWebhookBatch({ items: Array.from({ length: 60 }, (_, index) => ({ uuid: String(index), content: huge })) });
    expect(batch.items).toHaveLength(50);
    expect(batch.items[0]?.content).toHaveLength(2_000);
    expect(batch.hasMore).toBe(true);
  });
});

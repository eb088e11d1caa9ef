import { describe, expect, it } from 'vitest';

import { documentOf, type ChatMessage } from '../../../../chat';
import { buildMessageListItems, itemKeyOf, shouldVirtualize, windowIndexes } from './listItems';

const message = (id: string, day: number, extra: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  authorId: 'agent:a',
  content: documentOf(),
  createdAt: new Date(2026, 2, day, 10),
  ...extra,
});

describe('message list items', () => {
  it('puts a separator before each calendar day', () => {
    const items = buildMessageListItems([message('a', 1), message('b', 1), message('c', 2)], (date) => String(date.getDate()));
    expect(items.map((item) => (item.kind === 'separator' ? `sep:${item.label}` : item.message.id))).toEqual(['sep:1', 'a', 'b', 'sep:2', 'c']);
  });

  it.each<[number, boolean, boolean, boolean]>([
    [39, false, false, false],
    [40, false, false, true],
    [40, true, false, false],
    [5000, false, true, false],
  ])('%i items (first page loading %s, focus forcing %s) virtualised: %s', (count, loading, forced, expected) => {
    expect(shouldVirtualize(count, loading, forced)).toBe(expected);
  });

  it('keys a reasoning card by its request so a rename keeps its state', () => {
    const [, item] = buildMessageListItems([message('live-1', 1, { presentation: 'reasoning', replyToMessageId: 'q' })], () => '');
    expect(item && itemKeyOf(item)).toBe('reasoning:reply:agent:a:q');
  });
});

describe('windowIndexes', () => {
  const places = Array.from({ length: 100 }, (_, index) => ({ start: index * 100, size: 100 }));
  it('covers 720 px each way plus two', () => {
    const indexes = windowIndexes({ places, scrollTop: 5000, viewportHeight: 600 });
    expect(indexes[0]).toBe(42);
    expect(indexes.at(-1)).toBe(65);
  });
  it('always includes the focus item', () => {
    expect(windowIndexes({ places, scrollTop: 0, viewportHeight: 600, focusIndex: 90 }).at(-1)).toBe(90);
  });
});

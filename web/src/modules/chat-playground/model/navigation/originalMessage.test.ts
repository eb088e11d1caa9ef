import { describe, expect, it } from 'vitest';

import { emptyDocument, type ChatMessage } from '../../../../chat';
import type { OlderPage } from './olderPageSearch';
import { findOriginalMessage, searchOriginalMessage } from './originalMessage';

const message = (id: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({ id, authorId: 'user:u', createdAt: new Date(0), content: emptyDocument(), ...extra });

describe('finding the original', () => {
  const list = [
    message('q1', { messageUuid: 'uuid-q1', anchorId: 'anchor-q1' }),
    message('think', { authorId: 'agent:a', presentation: 'reasoning', replyToMessageId: 'uuid-q1' }),
    message('answer', { authorId: 'agent:a', presentation: 'summary', replyToMessageId: 'uuid-q1' }),
    message('q2'),
  ];
  it.each([
    { name: 'by id, focused at its anchor', request: { messageId: 'q1' }, want: 'anchor-q1' },
    { name: 'by message uuid', request: { messageId: 'uuid-q1' }, want: 'anchor-q1' },
    { name: 'its agent answer, past the reasoning', request: { messageId: 'q1', preferAgentReply: true }, want: 'answer' },
    { name: 'the message itself when it has no answer', request: { messageId: 'q2', preferAgentReply: true }, want: 'q2' },
    { name: 'nothing when not loaded', request: { messageId: 'gone' }, want: undefined },
  ])('$name', ({ request, want }) => {
    expect(findOriginalMessage(list, request)).toBe(want);
  });
});

describe('searching older pages', () => {
  const pages = (list: OlderPage[]) => {
    let index = 0;
    const calls: number[] = [];
    return {
      calls,
      loadOlder: async () => {
        calls.push(index);
        const page = list[index++];
        if (!page) throw new Error('history_fetch_failed');
        return page;
      },
    };
  };

  it('loads pages until the original turns up', async () => {
    const source = pages([
      { messages: [message('m2'), message('m3')], hasMore: true, beforeId: 'c2' },
      { messages: [message('m1'), message('m2'), message('m3')], hasMore: true, beforeId: 'c3' },
    ]);
    const result = await searchOriginalMessage({ request: { messageId: 'm1' }, messages: [message('m3')], hasMore: true, beforeId: 'c1', loadOlder: source.loadOlder });
    expect(result).toEqual({ kind: 'found', anchorId: 'm1' });
    expect(source.calls).toEqual([0, 1]);
  });

  it.each([
    { name: 'history ends', list: [{ messages: [], hasMore: false, beforeId: undefined }], want: { kind: 'unavailable' }, calls: 1 },
    { name: 'the service repeats a cursor', list: [{ messages: [], hasMore: true, beforeId: 'c1' }], want: { kind: 'unavailable' }, calls: 1 },
    { name: 'a page fails', list: [], want: { kind: 'failed' }, calls: 1 },
  ])('says so when $name', async ({ list, want, calls }) => {
    const source = pages(list);
    expect(await searchOriginalMessage({ request: { messageId: 'gone' }, messages: [], hasMore: true, beforeId: 'c1', loadOlder: source.loadOlder })).toEqual(want);
    expect(source.calls).toHaveLength(calls);
  });

  it('answers nothing once the user left the session', async () => {
    const source = pages([{ messages: [message('m1')], hasMore: false, beforeId: undefined }]);
    expect(await searchOriginalMessage({ request: { messageId: 'm1' }, messages: [], hasMore: true, beforeId: 'c1', loadOlder: source.loadOlder, isCurrent: () => false })).toBeUndefined();
  });
});

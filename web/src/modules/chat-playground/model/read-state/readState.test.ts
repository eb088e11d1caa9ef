import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { documentOf, paragraph, type ChatMessage } from '../../../../chat';
import { applyLocalRead, countIncomingUnread, initialScrollTarget, ReadPositions, unreadBadgeCount } from './readProgress';
import { readScrollAnchor, readSeenMark, SCROLL_ANCHOR_PREFIX, writeScrollAnchor, type ReadStateScope } from './readStorage';
import { observedLastVisible } from './observedLastVisible';
import { READ_QUIET_PERIOD_MS, ReadTracker } from './readTracker';
import { parseSessionReadState, readBody, type SessionReadState } from './sessionReadState';

class MemoryStorage {
  #map = new Map<string, string>();
  getItem(key: string) {
    return this.#map.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.#map.set(key, value);
  }
  removeItem(key: string) {
    this.#map.delete(key);
  }
}

const scope: ReadStateScope = { workspaceUuid: 'w', userUuid: 'u', sessionUuid: 's' };

beforeEach(() => {
  vi.stubGlobal('localStorage', new MemoryStorage());
  vi.stubGlobal('sessionStorage', new MemoryStorage());
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function message(id: string, overrides: Partial<ChatMessage> = {}): ChatMessage {
  return { id: `uuid-${id}`, anchorId: id, authorId: 'agent:a', content: documentOf(paragraph(id)), createdAt: new Date(0), ...overrides };
}

const list = [
  message('1'),
  message('2'),
  message('3'),
  message('4', { presentation: 'reasoning' }),
  message('5'),
  message('6', { presentation: 'runtime_notice' }),
];
const unread = (overrides: Partial<SessionReadState> = {}): SessionReadState => ({ unreadCount: 3, firstUnreadMessageId: '2', mentionedMe: true, ...overrides });

describe('read state wire form', () => {
  it.each<[string, string, object]>([
    ['an integer id', '1234', { message_id: 1234 }],
    ['a uuid', '0b7e9f0e-5a71-4c2f-9d3e-2f3f6c1a9b11', { message_uuid: '0b7e9f0e-5a71-4c2f-9d3e-2f3f6c1a9b11' }],
  ])('%s is posted as %j', (_name, id, body) => {
    expect(readBody(id)).toEqual(body);
  });

  it.each<[string, unknown, SessionReadState]>([
    ['a malformed reply', 'oops', { mentionedMe: false, unreadCount: 0 }],
    ['numbers and uuids', { unread_count: 2, first_unread_message_id: 17, last_read_message_uuid: 'abc', mentioned_me: 'yes' }, { mentionedMe: false, unreadCount: 2, firstUnreadMessageId: '17', lastReadMessageId: 'abc' }],
    ['a negative count', { unread_count: -4, mentioned_me: true }, { mentionedMe: true, unreadCount: 0 }],
  ])('reads %s', (_name, wire, expected) => {
    expect(parseSessionReadState(wire)).toEqual(expected);
  });
});

describe('stored anchors', () => {
  it.each<[string, string]>([
    ['without version 1', JSON.stringify({ messageId: 'm', offsetTop: 10, updatedAt: 1, version: 2 })],
    ['with a blank id', JSON.stringify({ messageId: ' ', offsetTop: 10, updatedAt: 1, version: 1 })],
    ['with a text offset', JSON.stringify({ messageId: 'm', offsetTop: '10', updatedAt: 1, version: 1 })],
    ['that is not JSON', '{"messageId":'],
    ['that is oversized', JSON.stringify({ messageId: 'm', offsetTop: 1, updatedAt: 1, version: 1, pad: 'x'.repeat(5000) })],
  ])('ignore a value %s', (_name, raw) => {
    sessionStorage.setItem(`${SCROLL_ANCHOR_PREFIX}w:u:s`, raw);
    expect(readScrollAnchor(scope)).toBeUndefined();
  });

  it('round-trip a written anchor', () => {
    writeScrollAnchor({ scope, messageId: 'm7', offsetTop: 42.4, isAtBottom: false });
    expect(readScrollAnchor(scope)).toEqual({ isAtBottom: false, messageId: 'm7', offsetTop: 42 });
  });
});

describe('initial scroll target', () => {
  const anchor = { isAtBottom: false, messageId: 'a', offsetTop: 30 };
  it.each<[string, Parameters<typeof initialScrollTarget>[0], ReturnType<typeof initialScrollTarget>]>([
    ['a message from the address wins', { targetMessageId: 'x', entry: 'session-list', anchor }, { kind: 'message', messageId: 'x' }],
    ['session list restores the anchor', { entry: 'session-list', anchor }, { kind: 'message', messageId: 'a', offsetTop: 30 }],
    ['session list left at the bottom', { entry: 'session-list', anchor: { ...anchor, isAtBottom: true } }, { kind: 'bottom' }],
    ['an anchor at the bottom', { anchor: { ...anchor, isAtBottom: true }, readState: unread({ lastSeenMessageId: '2' }) }, { kind: 'bottom' }],
    ['the last seen message', { readState: unread({ lastSeenMessageId: '2' }) }, { kind: 'message', messageId: '2' }],
    ['nothing known', {}, { kind: 'bottom' }],
  ])('%s', (_name, input, expected) => {
    expect(initialScrollTarget(input)).toEqual(expected);
  });
});

describe('unread counting', () => {
  const positions = new ReadPositions(list);
  it('reading up to a message counts the countable messages from the first unread', () => {
    expect(applyLocalRead(unread(), positions, '3', { markRead: true })).toMatchObject({ unreadCount: 1, firstUnreadMessageId: '5', lastMessageId: '5', mentionedMe: true });
    expect(applyLocalRead(unread(), positions, '5', { markRead: true })).toMatchObject({ unreadCount: 0, mentionedMe: false });
  });

  it('a notice or reasoning message never becomes a mark', () => {
    expect(applyLocalRead(unread(), positions, '6', { markRead: true })).toEqual(unread());
    expect(positions.lastCountable()?.anchorId).toBe('5');
  });

  it('another author’s message counts once; a mention sets the flag', () => {
    const base = unread({ unreadCount: 0, firstUnreadMessageId: undefined, mentionedMe: false });
    delete base.firstUnreadMessageId;
    const next = countIncomingUnread(base, message('7', { mentionedTargetIds: ['user:me'] }), 'user:me');
    expect(next).toMatchObject({ unreadCount: 1, firstUnreadMessageId: '7', lastMessageId: '7', mentionedMe: true });
    expect(countIncomingUnread(next, message('7'), 'user:me')).toBe(next);
    expect(countIncomingUnread(next, message('8', { authorId: 'user:me' }), 'user:me')).toBe(next);
  });

  it('the badge reads 0 when the loaded first unread is not countable and nothing follows', () => {
    const tail = new ReadPositions([message('1'), message('2', { presentation: 'divider' })]);
    expect(unreadBadgeCount(unread({ firstUnreadMessageId: '2', unreadCount: 1 }), tail)).toBe(0);
  });
});

describe('read tracker', () => {
  it('posts one read after the quiet period however many states were reported', async () => {
    vi.useFakeTimers();
    const markRead = vi.fn(async (id: string): Promise<SessionReadState> => ({ unreadCount: 0, mentionedMe: false, lastReadMessageId: id }));
    const states: (SessionReadState | undefined)[] = [];
    const tracker = new ReadTracker({ scope, markRead, onStateChange: (state) => states.push(state) }, { state: unread() });
    const positions = new ReadPositions(list);
    tracker.onViewport({ isAtBottom: false, lastVisibleMessageId: '2', scrollAnchorMessageId: '2', scrollAnchorOffsetTop: 0 }, positions);
    vi.advanceTimersByTime(READ_QUIET_PERIOD_MS - 100);
    tracker.onViewport({ isAtBottom: false, lastVisibleMessageId: '3', scrollAnchorMessageId: '3', scrollAnchorOffsetTop: 0 }, positions);
    vi.advanceTimersByTime(READ_QUIET_PERIOD_MS - 100);
    tracker.onViewport({ isAtBottom: true, lastVisibleMessageId: '6', scrollAnchorMessageId: '6' }, positions);
    expect(markRead).not.toHaveBeenCalled();
    vi.advanceTimersByTime(READ_QUIET_PERIOD_MS);
    await vi.runAllTimersAsync();
    expect(markRead).toHaveBeenCalledTimes(1);
    expect(markRead).toHaveBeenCalledWith('5');
    expect(readSeenMark(scope)).toBe('5');
    expect(tracker.state).toMatchObject({ lastReadMessageId: '5', lastSeenMessageId: '5' });
    tracker.close();
  });

  it('ignores a failed read post', async () => {
    vi.useFakeTimers();
    const tracker = new ReadTracker({ scope, markRead: () => Promise.reject(new Error('offline')), onStateChange: () => undefined }, { state: unread() });
    tracker.recordRead('5');
    await vi.runAllTimersAsync();
    expect(tracker.state?.unreadCount).toBe(3);
  });
});

describe('observedLastVisible', () => {
  const seen = (id: string, intersecting: boolean) => ({ id, intersecting });
  it.each<[string, Parameters<typeof observedLastVisible>[0], Parameters<typeof observedLastVisible>[1], string | undefined]>([
    ['the intersecting message latest in the list', [seen('a', true), seen('b', true), seen('c', false)], { isAtBottom: false, lastMessageId: 'c' }, 'b'],
    ['the last message while at the bottom', [seen('a', true)], { isAtBottom: true, lastMessageId: 'z' }, 'z'],
    ['nothing intersecting', [seen('a', false)], { isAtBottom: false, lastMessageId: 'a' }, undefined],
  ])('%s', (_name, entries, options, expected) => {
    expect(observedLastVisible(entries, options)).toBe(expected);
  });
});

import type { ChatMessage } from '../../../../chat';
import type { SessionReadState } from './sessionReadState';

/** Messages that count for reading: not notices, dividers, reasoning or plan runtime items. */
export function isCountableMessage(message: ChatMessage): boolean {
  const presentation = message.presentation;
  if (presentation === 'runtime_notice' || presentation === 'divider' || presentation === 'reasoning') return false;
  return !message.planRuntime;
}

export function readIdOf(message: ChatMessage): string {
  return message.anchorId?.trim() || message.id;
}

/** Positions of a list by read id, built once per list. */
export class ReadPositions {
  readonly #byId = new Map<string, number>();
  readonly countablePrefix: number[] = [];

  constructor(readonly messages: readonly ChatMessage[]) {
    let count = 0;
    messages.forEach((message, index) => {
      if (!this.#byId.has(readIdOf(message))) this.#byId.set(readIdOf(message), index);
      if (!this.#byId.has(message.id)) this.#byId.set(message.id, index);
      if (isCountableMessage(message)) count += 1;
      this.countablePrefix.push(count);
    });
  }

  indexOf(id: string | undefined): number | undefined {
    return id === undefined ? undefined : this.#byId.get(id);
  }

  lastCountable(): ChatMessage | undefined {
    for (let i = this.messages.length - 1; i >= 0; i -= 1) {
      const message = this.messages[i] as ChatMessage;
      if (isCountableMessage(message)) return message;
    }
    return undefined;
  }

  /** The nearest countable message at or before the given id. */
  countableAtOrBefore(id: string | undefined): ChatMessage | undefined {
    const index = this.indexOf(id);
    if (index === undefined) return undefined;
    for (let i = index; i >= 0; i -= 1) {
      const message = this.messages[i] as ChatMessage;
      if (isCountableMessage(message)) return message;
    }
    return undefined;
  }

  countableAfter(index: number): ChatMessage | undefined {
    for (let i = index + 1; i < this.messages.length; i += 1) {
      const message = this.messages[i] as ChatMessage;
      if (isCountableMessage(message)) return message;
    }
    return undefined;
  }

  /** Countable messages from position `from` to `to`, both included. */
  countBetween(from: number, to: number): number {
    if (to < from) return 0;
    return (this.countablePrefix[to] ?? 0) - (from > 0 ? (this.countablePrefix[from - 1] ?? 0) : 0);
  }
}

/** Applies reading or seeing message M to the state locally, ahead of the backend's answer. */
export function applyLocalRead(
  state: SessionReadState | undefined,
  positions: ReadPositions,
  messageId: string,
  marks: { markRead?: boolean; markSeen?: boolean },
): SessionReadState | undefined {
  if (!state) return state;
  const index = positions.indexOf(messageId);
  const message = index === undefined ? undefined : positions.messages[index];
  if (index === undefined || !message || !isCountableMessage(message)) return state;
  const next: SessionReadState = { ...state };
  const last = positions.lastCountable();
  if (last) next.lastMessageId = readIdOf(last);
  const id = readIdOf(message);
  if (marks.markSeen) next.lastSeenMessageId = id;
  if (!marks.markRead) return next;
  next.lastReadMessageId = id;
  const firstUnread = positions.indexOf(state.firstUnreadMessageId);
  if (state.unreadCount <= 0 || firstUnread === undefined || index < firstUnread) return next;
  const following = positions.countableAfter(index);
  const remaining = following ? Math.max(0, state.unreadCount - positions.countBetween(firstUnread, index)) : 0;
  if (remaining > 0 && following) next.firstUnreadMessageId = readIdOf(following);
  else delete next.firstUnreadMessageId;
  next.unreadCount = remaining;
  if (remaining === 0) next.mentionedMe = false;
  return next;
}

/** Fully read at a message: nothing unread, read, seen and last all at it. */
export function fullyReadAt(state: SessionReadState | undefined, messageId: string): SessionReadState {
  const next: SessionReadState = { ...(state ?? { mentionedMe: false, unreadCount: 0 }), unreadCount: 0, mentionedMe: false };
  next.lastMessageId = messageId;
  next.lastReadMessageId = messageId;
  next.lastSeenMessageId = messageId;
  delete next.firstUnreadMessageId;
  return next;
}

/** Another author's new message while the reader is scrolled up. */
export function countIncomingUnread(state: SessionReadState | undefined, message: ChatMessage, currentAuthorId: string): SessionReadState | undefined {
  if (!state || !isCountableMessage(message) || message.authorId === currentAuthorId) return state;
  const id = readIdOf(message);
  if (state.lastMessageId === id) return state;
  const next: SessionReadState = { ...state, unreadCount: state.unreadCount + 1, lastMessageId: id };
  if (!next.firstUnreadMessageId) next.firstUnreadMessageId = id;
  if (message.mentionedTargetIds?.includes(currentAuthorId)) next.mentionedMe = true;
  return next;
}

/** Local seen mark laid over a state from the backend (or standing in for a missing one). */
export function overlaySeenMark(state: SessionReadState | undefined, seenMark: string | undefined): SessionReadState | undefined {
  if (!seenMark) return state;
  if (!state) return { lastMessageId: seenMark, lastSeenMessageId: seenMark, unreadCount: 0, mentionedMe: false };
  return { ...state, lastSeenMessageId: seenMark };
}

/** The badge of the scroll-to-latest button. */
export function unreadBadgeCount(state: SessionReadState | undefined, positions: ReadPositions): number {
  if (!state || state.unreadCount <= 0) return 0;
  const index = positions.indexOf(state.firstUnreadMessageId);
  if (index !== undefined) {
    const message = positions.messages[index] as ChatMessage;
    if (!isCountableMessage(message) && !positions.countableAfter(index)) return 0;
  }
  return state.unreadCount;
}

export type ReadEntry = 'notification' | 'session-list' | 'resume' | 'scheduled-task';

export type ScrollTarget = { kind: 'bottom' } | { kind: 'message'; messageId: string; offsetTop?: number };

export function initialScrollTarget(input: {
  targetMessageId?: string;
  entry?: ReadEntry | undefined;
  anchor?: { isAtBottom: boolean; messageId: string; offsetTop: number } | undefined;
  readState?: SessionReadState | undefined;
}): ScrollTarget {
  const target = input.targetMessageId?.trim();
  if (target) return { kind: 'message', messageId: target };
  const anchor = input.anchor;
  if (input.entry === 'session-list') {
    return anchor && !anchor.isAtBottom ? { kind: 'message', messageId: anchor.messageId, offsetTop: anchor.offsetTop } : { kind: 'bottom' };
  }
  if (anchor?.isAtBottom) return { kind: 'bottom' };
  if (anchor) return { kind: 'message', messageId: anchor.messageId, offsetTop: anchor.offsetTop };
  const seen = input.readState?.lastSeenMessageId;
  return seen ? { kind: 'message', messageId: seen } : { kind: 'bottom' };
}

import type { ChatMessage } from '../../../../chat';
import { applyLocalRead, countIncomingUnread, fullyReadAt, overlaySeenMark, readIdOf, type ReadPositions } from './readProgress';
import { writeScrollAnchor, writeSeenMark, type ReadStateScope } from './readStorage';
import { sameReadState, type SessionReadState } from './sessionReadState';

export const READ_QUIET_PERIOD_MS = 600;

export interface ViewportState {
  isAtBottom: boolean;
  lastVisibleMessageId?: string;
  scrollAnchorMessageId?: string;
  scrollAnchorOffsetTop?: number;
}

export interface ReadTrackerDeps {
  scope: ReadStateScope;
  markRead: (messageId: string) => Promise<SessionReadState>;
  onStateChange: (state: SessionReadState | undefined) => void;
}

/**
 * Follows how far the reader got in one session: seen marks are stored at once, read marks are
 * posted once the reader has been still for the quiet period, and the backend's answer (with the
 * local seen mark laid over it) becomes the state.
 */
export class ReadTracker {
  #state: SessionReadState | undefined;
  #seenMark: string | undefined;
  #recordingSeen: string | undefined;
  #seenTimer: ReturnType<typeof setTimeout> | undefined;
  #pendingRead: string | undefined;
  #readTimer: ReturnType<typeof setTimeout> | undefined;
  #closed = false;

  constructor(
    private readonly deps: ReadTrackerDeps,
    initial: { state?: SessionReadState | undefined; seenMark?: string | undefined } = {},
  ) {
    this.#seenMark = initial.seenMark;
    this.#state = overlaySeenMark(initial.state, initial.seenMark);
  }

  get state(): SessionReadState | undefined {
    return this.#state;
  }

  get pendingRead(): string | undefined {
    return this.#pendingRead;
  }

  #set(state: SessionReadState | undefined): void {
    if (sameReadState(state, this.#state)) return;
    this.#state = state;
    this.deps.onStateChange(state);
  }

  replaceState(state: SessionReadState | undefined): void {
    this.#set(overlaySeenMark(state, this.#seenMark));
  }

  recordSeen(messageId: string): void {
    if (this.#closed) return;
    writeSeenMark({ scope: this.deps.scope, messageId });
    this.#recordingSeen = messageId;
    if (this.#seenTimer) clearTimeout(this.#seenTimer);
    this.#seenTimer = setTimeout(() => {
      this.#seenTimer = undefined;
      this.#seenMark = this.#recordingSeen;
      this.#recordingSeen = undefined;
    }, READ_QUIET_PERIOD_MS);
  }

  recordRead(messageId: string): void {
    if (this.#closed || messageId === this.#pendingRead || messageId === this.#state?.lastReadMessageId) return;
    this.#pendingRead = messageId;
    if (this.#readTimer) clearTimeout(this.#readTimer);
    this.#readTimer = setTimeout(() => {
      this.#readTimer = undefined;
      const id = this.#pendingRead;
      this.#pendingRead = undefined;
      if (id !== undefined) this.#post(id);
    }, READ_QUIET_PERIOD_MS);
  }

  #post(messageId: string): void {
    this.deps.markRead(messageId).then(
      (reply) => {
        if (!this.#closed) this.replaceState(reply);
      },
      () => undefined,
    );
  }

  /** Step of every changed viewport state: anchor stored, seen advanced, read advanced. */
  onViewport(viewport: ViewportState, positions: ReadPositions): void {
    if (this.#closed) return;
    const anchorId = viewport.scrollAnchorMessageId;
    if (anchorId) writeScrollAnchor({ scope: this.deps.scope, messageId: anchorId, offsetTop: viewport.scrollAnchorOffsetTop, isAtBottom: viewport.isAtBottom });
    const last = positions.lastCountable();
    const nearest = positions.countableAtOrBefore(viewport.lastVisibleMessageId);
    const seen = viewport.isAtBottom ? (last ?? nearest) : nearest;
    if (seen) {
      const id = readIdOf(seen);
      if (id !== this.#state?.lastSeenMessageId && id !== this.#recordingSeen) {
        this.recordSeen(id);
        this.#set(applyLocalRead(this.#state, positions, id, { markSeen: true }));
      }
    }
    const state = this.#state;
    if (!state || state.unreadCount <= 0 || !state.firstUnreadMessageId) return;
    if (viewport.isAtBottom && last) {
      const id = readIdOf(last);
      if (id === state.lastReadMessageId || id === this.#pendingRead) return;
      this.recordRead(id);
      this.#set(applyLocalRead(state, positions, id, { markRead: true, markSeen: true }));
      return;
    }
    const first = positions.indexOf(state.firstUnreadMessageId);
    const at = nearest ? positions.indexOf(readIdOf(nearest)) : undefined;
    if (nearest && first !== undefined && at !== undefined && at >= first) {
      const id = readIdOf(nearest);
      if (id === state.lastReadMessageId || id === this.#pendingRead) return;
      this.recordRead(id);
      this.#set(applyLocalRead(state, positions, id, { markRead: true }));
    }
  }

  /** Opening at the bottom (or at the last countable message) reads what is there. */
  onOpenedAt(positions: ReadPositions, target: { kind: 'bottom' } | { kind: 'message'; messageId: string }): void {
    const state = this.#state;
    const last = positions.lastCountable();
    if (!state || state.unreadCount <= 0 || !last) return;
    const lastId = readIdOf(last);
    if (target.kind === 'message' && target.messageId !== lastId && target.messageId !== last.id) return;
    const applied = applyLocalRead(state, positions, lastId, { markRead: true, markSeen: true });
    const lowers = (applied?.unreadCount ?? 0) < state.unreadCount;
    if (!lowers && state.lastMessageId !== lastId) return;
    this.#seenMark = lastId;
    writeSeenMark({ scope: this.deps.scope, messageId: lastId });
    this.#set(lowers ? applied : fullyReadAt(state, lastId));
    this.#post(lastId);
  }

  /** A new message of another author: counted when the reader is up the list, read when at the bottom. */
  onIncoming(message: ChatMessage, currentAuthorId: string, isAtBottom: boolean): void {
    if (this.#closed) return;
    if (!isAtBottom) {
      this.#set(countIncomingUnread(this.#state, message, currentAuthorId));
      return;
    }
    if (message.authorId === currentAuthorId) return;
    const id = readIdOf(message);
    this.recordSeen(id);
    this.recordRead(id);
    this.#set(fullyReadAt(this.#state, id));
  }

  /** The scroll-to-latest button: drop pending marks and read everything at once. */
  jumpToLatest(positions: ReadPositions): void {
    const last = positions.lastCountable();
    if (this.#closed || !last) return;
    if (this.#readTimer) clearTimeout(this.#readTimer);
    if (this.#seenTimer) clearTimeout(this.#seenTimer);
    this.#readTimer = undefined;
    this.#seenTimer = undefined;
    this.#pendingRead = undefined;
    this.#recordingSeen = undefined;
    const id = readIdOf(last);
    this.#seenMark = id;
    writeSeenMark({ scope: this.deps.scope, messageId: id });
    this.#set(applyLocalRead(this.#state, positions, id, { markRead: true, markSeen: true }));
    this.#post(id);
  }

  /** Leaving: a seen mark still being recorded is kept; pending timers stop. */
  close(): void {
    if (this.#closed) return;
    if (this.#recordingSeen) writeSeenMark({ scope: this.deps.scope, messageId: this.#recordingSeen });
    if (this.#seenTimer) clearTimeout(this.#seenTimer);
    if (this.#readTimer) clearTimeout(this.#readTimer);
    this.#closed = true;
  }
}

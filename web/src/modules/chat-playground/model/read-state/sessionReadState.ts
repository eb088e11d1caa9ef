import { getSessionsBySessionUuidReadState, postSessionsBySessionUuidRead, withRealOperations } from '../../../../api';
import { readRecord } from '../../../../chat';

export interface SessionReadState {
  firstUnreadMessageId?: string;
  lastMessageId?: string;
  lastReadMessageId?: string;
  lastSeenMessageId?: string;
  mentionedMe: boolean;
  unreadCount: number;
  updatedNotificationCount?: number;
}

function idOf(...values: unknown[]): string | undefined {
  for (const value of values) {
    if (typeof value === 'number' && Number.isFinite(value)) return String(value);
    if (typeof value === 'string' && value.trim() !== '') return value.trim().slice(0, 256);
  }
  return undefined;
}

/** The client form of a read-state reply; anything malformed reads as nothing read and nothing unread. */
export function parseSessionReadState(value: unknown): SessionReadState {
  const wire = readRecord(value) ?? {};
  const state: SessionReadState = { mentionedMe: wire.mentioned_me === true, unreadCount: 0 };
  const unread = wire.unread_count;
  if (typeof unread === 'number' && Number.isFinite(unread) && unread >= 0) state.unreadCount = Math.floor(unread);
  const fields = [
    ['firstUnreadMessageId', wire.first_unread_message_id, wire.first_unread_message_uuid],
    ['lastMessageId', wire.last_message_id, wire.last_message_uuid],
    ['lastReadMessageId', wire.last_read_message_id, wire.last_read_message_uuid],
    ['lastSeenMessageId', wire.last_seen_message_id, wire.last_seen_message_uuid],
  ] as const;
  for (const [key, first, second] of fields) {
    const id = idOf(first, second);
    if (id !== undefined) state[key] = id;
  }
  const notifications = wire.updated_notification_count;
  if (typeof notifications === 'number' && Number.isFinite(notifications)) state.updatedNotificationCount = notifications;
  return state;
}

/** An integer id is sent as a number, anything else as a uuid. */
export function readBody(messageId: string): { message_id: number } | { message_uuid: string } {
  return /^\d+$/.test(messageId) && Number.isSafeInteger(Number(messageId)) ? { message_id: Number(messageId) } : { message_uuid: messageId };
}

export async function fetchSessionReadState(sessionUuid: string): Promise<SessionReadState> {
  const reply = await withRealOperations(['getSessionsBySessionUuidReadState'], () =>
    getSessionsBySessionUuidReadState({ session_uuid: sessionUuid }, undefined, { showErrorToast: false }),
  );
  return parseSessionReadState(reply);
}

export async function markSessionRead(input: { sessionUuid: string; messageId: string }): Promise<SessionReadState> {
  const reply = await withRealOperations(['postSessionsBySessionUuidRead'], () =>
    postSessionsBySessionUuidRead({ session_uuid: input.sessionUuid }, readBody(input.messageId), { showErrorToast: false }),
  );
  return parseSessionReadState(reply);
}

export function sameReadState(a: SessionReadState | undefined, b: SessionReadState | undefined): boolean {
  return JSON.stringify(a ?? null) === JSON.stringify(b ?? null);
}

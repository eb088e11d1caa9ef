// What a user event changes in a task row. Only the two session events carry task news.
import { readRecord, readString, readTrimmed } from '../../../../chat';
import type { UserEvent } from '../../../../events';

export interface SessionEventPatch {
  sessionUuid: string;
  mentionedMe?: boolean;
  unreadCount?: number;
  /** Present when the event named the field; null clears it. */
  lastMessageAt?: string | null;
  lastMessagePreview?: string;
  title?: string;
  updatedAt?: string;
}

export const SESSION_EVENT_TYPES = ['session_updated', 'session_unread_changed'] as const;

export function sessionEventPatch(event: UserEvent): SessionEventPatch | null {
  const payload = readRecord(event.payload);
  const sessionUuid = readTrimmed(payload?.session_uuid);
  if (!payload || !sessionUuid) return null;
  if (event.type === 'session_unread_changed') {
    const count = payload.unread_count;
    return {
      sessionUuid,
      mentionedMe: payload.mentioned_me === true,
      unreadCount: typeof count === 'number' && Number.isFinite(count) ? Math.max(0, Math.floor(count)) : 0,
    };
  }
  if (event.type !== 'session_updated') return null;
  const patch: SessionEventPatch = { sessionUuid };
  if (Object.hasOwn(payload, 'last_message_at')) patch.lastMessageAt = readTrimmed(payload.last_message_at) ? (readString(payload.last_message_at) ?? null) : null;
  if (Object.hasOwn(payload, 'last_message_preview')) patch.lastMessagePreview = typeof payload.last_message_preview === 'string' ? payload.last_message_preview.trim() : '';
  const title = readTrimmed(payload.name) ?? readTrimmed(payload.title);
  if (title) patch.title = title;
  if (readTrimmed(payload.updated_at)) patch.updatedAt = readString(payload.updated_at);
  return Object.keys(patch).length > 1 ? patch : null;
}

/** The patch without its title; null when nothing but the session is left. */
export function withoutTitle(patch: SessionEventPatch): SessionEventPatch | null {
  const { title: _title, ...rest } = patch;
  return Object.keys(rest).length > 1 ? rest : null;
}

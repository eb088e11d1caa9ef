import { isRecord, readMeaningful, readRecord, readTrimmed } from '../../../../chat';
import { readSessionUnreadChanged, readSessionUpdated, type UserEvent } from '../../../../events';

export interface SessionRowParticipantInfo {
  participantId: string;
  kind?: string;
  uuid?: string;
  name?: string;
  avatar?: string;
}

/** One session as the session lists show it; what the wire lacks stays absent. */
export interface SessionRow {
  sessionUuid: string;
  participantIds: string[];
  participants: { participantId: string; status: string }[];
  participantInfo: SessionRowParticipantInfo[];
  summary: string;
  title?: string;
  description?: string;
  updatedAt?: string;
  lastMessageAt?: string;
  lastMessagePreview?: string;
  unreadCount?: number;
  mentionedMe?: boolean;
}

// A list row is a bounded thing; a reply that names thousands of people still gives a readable row.
const MAX_PARTICIPANTS = 200;

function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value.slice(0, MAX_PARTICIPANTS * 2) : [];
}

function infoOf(value: unknown): SessionRowParticipantInfo | undefined {
  const entry = readRecord(value);
  if (!entry) return undefined;
  const kind = readMeaningful(entry.kind);
  const uuid = readMeaningful(entry.uuid);
  const participantId = readMeaningful(entry.participant_id) ?? (kind && uuid ? `${kind}:${uuid}` : undefined);
  if (!participantId) return undefined;
  const name = readMeaningful(entry.name);
  const avatar = readMeaningful(entry.avatar);
  return { participantId, ...(kind ? { kind } : {}), ...(uuid ? { uuid } : {}), ...(name ? { name } : {}), ...(avatar ? { avatar } : {}) };
}

/** A wire session as a list row; `now` names a session that came without any id. */
export function sessionRowOf(wire: unknown, now: number = Date.now()): SessionRow {
  const session = readRecord(wire) ?? {};
  const sessionUuid = readMeaningful(session.session_uuid) ?? readMeaningful(session.uuid) ?? readMeaningful(session.id) ?? `session_fallback_${now}`;
  const wireParticipants = list(session.participants).filter(isRecord);
  const ids = [...list(session.participant_ids).map(readMeaningful), ...wireParticipants.map((entry) => readMeaningful(entry.participant_id))];
  const participantIds = [...new Set(ids.filter((id): id is string => id !== undefined))].slice(0, MAX_PARTICIPANTS);
  const given = wireParticipants.flatMap((entry) => {
    const participantId = readMeaningful(entry.participant_id);
    return participantId ? [{ participantId, status: readMeaningful(entry.status) ?? 'active' }] : [];
  });
  const participants = given.length > 0 ? given.slice(0, MAX_PARTICIPANTS) : participantIds.map((participantId) => ({ participantId, status: 'active' }));
  const participantInfo = list(session.participant_info).map(infoOf).filter((entry): entry is SessionRowParticipantInfo => entry !== undefined).slice(0, MAX_PARTICIPANTS);
  const title = readMeaningful(session.name) ?? readMeaningful(session.title);
  const description = readMeaningful(session.desc);
  const updatedAt = readTrimmed(session.updated_at);
  const lastMessageAt = readTrimmed(session.last_message_at);
  return {
    sessionUuid,
    participantIds,
    participants,
    participantInfo,
    summary: '',
    ...(title ? { title } : {}),
    ...(description ? { description } : {}),
    ...(updatedAt ? { updatedAt } : {}),
    ...(lastMessageAt ? { lastMessageAt } : {}),
  };
}

/** The edited task takes its row's place in a shared list; the row's summary stays. */
export function replaceSessionRow(rows: readonly SessionRow[], edited: SessionRow): readonly SessionRow[] {
  const index = rows.findIndex((row) => row.sessionUuid === edited.sessionUuid);
  if (index < 0) return rows;
  const next = [...rows];
  next[index] = { ...edited, summary: rows[index]?.summary ?? edited.summary };
  return next;
}

export type SessionRowPatch =
  | { kind: 'unread'; sessionUuid: string; unreadCount: number; mentionedMe: boolean }
  | { kind: 'updated'; sessionUuid: string; lastMessageAt?: string; lastMessagePreview?: string; title?: string; updatedAt?: string };

/** A user event that changes a session's row, as the patch to apply; other events give nothing. */
export function sessionRowPatchOf(event: UserEvent): SessionRowPatch | undefined {
  const sessionUuid = readMeaningful(event.payload.session_uuid);
  if (!sessionUuid) return undefined;
  if (event.type === 'session_unread_changed') {
    const unread = readSessionUnreadChanged(event.payload);
    return { kind: 'unread', sessionUuid, unreadCount: unread.unread_count, mentionedMe: unread.mentioned_me };
  }
  if (event.type !== 'session_updated') return undefined;
  const updated = readSessionUpdated(event.payload);
  const title = readMeaningful(updated.name) ?? readMeaningful(updated.title);
  const lastMessageAt = readTrimmed(updated.last_message_at);
  const lastMessagePreview = updated.last_message_preview;
  const updatedAt = readTrimmed(updated.updated_at);
  return {
    kind: 'updated',
    sessionUuid,
    ...(lastMessageAt ? { lastMessageAt } : {}),
    ...(lastMessagePreview !== undefined ? { lastMessagePreview } : {}),
    ...(title ? { title } : {}),
    ...(updatedAt ? { updatedAt } : {}),
  };
}

/** The rows with the patch applied to its session's row; the same list when no row is that session. */
export function applySessionRowPatch(rows: readonly SessionRow[], patch: SessionRowPatch): readonly SessionRow[] {
  const index = rows.findIndex((row) => row.sessionUuid === patch.sessionUuid);
  const row = rows[index];
  if (!row) return rows;
  const { kind: _kind, sessionUuid: _session, ...fields } = patch;
  const next = [...rows];
  next[index] = { ...row, ...fields };
  return next;
}

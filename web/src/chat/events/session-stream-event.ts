import { isChatMessageEventType } from './event-types';
import { isRecord, readNumber, readRecord, readString, type JsonRecord } from './read';

/** One event of a session's live stream, of a history page's replay or of a message's `agent_events`. */
export type SessionStreamEvent = JsonRecord & {
  type?: unknown;
  event_type?: unknown;
  event_uuid?: unknown;
  id?: unknown;
  uuid?: unknown;
  sequence?: unknown;
  payload?: unknown;
};

const AGENT_EVENT_WRAPPER = 'chat:agent_event';

/** The real type of an event; "chat:agent_event" is a wrapper whose type travels inside. */
export function effectiveEventType(event: SessionStreamEvent): string | undefined {
  const outer = readString(event.type) ?? readString(event.event_type);
  const payload = readRecord(event.payload);
  const inner = readString(payload?.event_type);
  const meta = readString(readRecord(payload?.metadata)?.event_type);
  if (outer === AGENT_EVENT_WRAPPER && (inner !== undefined || meta !== undefined)) return inner ?? meta;
  return outer ?? inner ?? meta;
}

export function eventUuidOf(event: SessionStreamEvent): string | undefined {
  return (
    readString(event.event_uuid) ??
    readString(readRecord(event.payload)?.event_uuid) ??
    readString(event.id) ??
    readString(event.uuid)
  );
}

/** The event's position in the session's sequence, or undefined when it has none. */
export function eventSequenceOf(event: SessionStreamEvent): number | undefined {
  const raw = event.sequence !== undefined && event.sequence !== null ? event.sequence : readRecord(event.payload)?.sequence;
  const value = readNumber(raw);
  if (value === undefined || value <= 0) return undefined;
  const whole = Math.trunc(value);
  return whole > 0 ? whole : undefined;
}

const NESTED_RECORD_KEYS = ['message', 'data', 'session_message', 'item'] as const;

function looksLikeMessageRecord(value: unknown): value is JsonRecord {
  if (!isRecord(value)) return false;
  if (readString(value.id) !== undefined) return true;
  if (readString(value.message_id) !== undefined || readNumber(value.message_id) !== undefined) return true;
  if (readString(value.sender_id) !== undefined || readString(value.content) !== undefined) return true;
  return isRecord(value.metadata) || isRecord(value.render_document) || isRecord(value.creator_info);
}

/** The message record carried by a message-family event, searched in a fixed order. */
export function findMessageRecord(event: SessionStreamEvent): JsonRecord | undefined {
  if (!isChatMessageEventType(effectiveEventType(event))) return undefined;
  const candidates: unknown[] = [];
  const payload = readRecord(event.payload);
  if (payload) candidates.push(payload, ...NESTED_RECORD_KEYS.map((key) => payload[key]));
  candidates.push(event, ...NESTED_RECORD_KEYS.map((key) => event[key]));
  return candidates.find(looksLikeMessageRecord);
}

export function messageAnchorId(record: JsonRecord): string | undefined {
  const id = readString(record.id);
  if (id !== undefined) return id;
  const messageId = record.message_id;
  if (typeof messageId === 'number' && Number.isFinite(messageId)) return String(messageId);
  return readString(messageId);
}

export function isHiddenSender(senderId: unknown): boolean {
  return senderId === 'system:bot-result';
}

const TOOL_APPROVAL_ACTIONS: ReadonlySet<string> = new Set(['approve', 'approve_for_1h', 'reject']);

export function isApprovalActionEcho(metadata: JsonRecord | undefined): boolean {
  if (!metadata || readString(metadata.approval_id) === undefined) return false;
  const action = metadata.tool_approval_action;
  return typeof action === 'string' && TOOL_APPROVAL_ACTIONS.has(action);
}

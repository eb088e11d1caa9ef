import { payloadOf, readRecord, readTrimmed } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';

export type A2aCallStatus = 'queued' | 'running' | 'completed' | 'refused' | 'failed' | 'canceled';

export interface A2aCall {
  callId: string;
  sourceMessageUuid: string;
  status: A2aCallStatus;
  target: string;
  targetDisplayName: string;
  reasonCode?: string;
  summary?: string;
  createdAt?: string;
  updatedAt?: string;
}

const STATUS_RANK: Record<A2aCallStatus, number> = { queued: 0, running: 1, completed: 2, refused: 2, failed: 2, canceled: 2 };

export function normalizeA2aCallEvent(event: SessionStreamEvent): A2aCall | undefined {
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata) ?? readRecord(event.metadata);
  const type =
    event.type === 'chat:agent_event'
      ? (readTrimmed(metadata?.event_type) ?? readTrimmed(payload.event_type))
      : (readTrimmed(event.event_type) ?? readTrimmed(payload.event_type) ?? readTrimmed(metadata?.event_type));
  if (type !== 'a2a_call' || metadata?.schema_version !== 'a2a-call@1') return undefined;
  const data = readRecord(metadata.data) ?? readRecord(payload.data);
  if (!data) return undefined;
  const callId = readTrimmed(data.call_id);
  const source = readTrimmed(data.source_message_uuid) ?? readTrimmed(payload.message_uuid);
  const status = readTrimmed(data.status);
  const target = readTrimmed(data.target);
  if (!callId || !source || !target || status === undefined || !(status in STATUS_RANK)) return undefined;
  const reasonCode = readTrimmed(data.reason_code);
  const summary = readTrimmed(data.summary);
  const createdAt = readTrimmed(data.created_at) ?? readTrimmed(payload.created_at);
  const updatedAt = readTrimmed(data.updated_at) ?? readTrimmed(payload.updated_at);
  return {
    callId,
    sourceMessageUuid: source,
    status: status as A2aCallStatus,
    target,
    targetDisplayName: readTrimmed(data.target_display_name) ?? target,
    ...(reasonCode ? { reasonCode } : {}),
    ...(summary ? { summary } : {}),
    ...(createdAt ? { createdAt } : {}),
    ...(updatedAt ? { updatedAt } : {}),
  };
}

function supersedes(known: A2aCall, incoming: A2aCall): boolean {
  const rankDelta = STATUS_RANK[incoming.status] - STATUS_RANK[known.status];
  if (rankDelta !== 0) return rankDelta > 0;
  const a = Date.parse(known.updatedAt ?? '');
  const b = Date.parse(incoming.updatedAt ?? '');
  return !Number.isFinite(a) || !Number.isFinite(b) || b >= a;
}

/** Calls merged by id: a call never moves back to an earlier stage; among equals the later update wins. */
export function mergeA2aCalls(list: readonly A2aCall[], calls: readonly A2aCall[]): A2aCall[] {
  const result = [...list];
  for (const call of calls) {
    const index = result.findIndex((entry) => entry.callId === call.callId);
    if (index < 0) result.push(call);
    else if (supersedes(result[index] as A2aCall, call)) result[index] = { ...result[index], ...call };
  }
  return result;
}

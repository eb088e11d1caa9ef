import { isRecord, payloadOf, readRecord, readTrimmed } from '../events/read';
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
const STATUS_PRECEDENCE: ReadonlyMap<string, number> = new Map(Object.entries(STATUS_RANK));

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
  if (!callId || !source || !target || status === undefined || !STATUS_PRECEDENCE.has(status)) return undefined;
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

function updatedAtMs(call: A2aCall): number {
  return call.updatedAt === undefined ? Number.NaN : Date.parse(call.updatedAt);
}

/**
 * Whether an incoming version of a call replaces the known one: a later stage always does; within
 * one stage a later `updatedAt` does. When the two times cannot be compared, only the same status
 * with a different `updatedAt` replaces, and equal times never do.
 */
export function a2aCallSupersedes(known: A2aCall, incoming: A2aCall): boolean {
  const rankDelta = (STATUS_PRECEDENCE.get(incoming.status) ?? 0) - (STATUS_PRECEDENCE.get(known.status) ?? 0);
  if (rankDelta !== 0) return rankDelta > 0;
  const a = updatedAtMs(known);
  const b = updatedAtMs(incoming);
  if (Number.isFinite(a) && Number.isFinite(b)) return b > a;
  return incoming.status === known.status && incoming.updatedAt !== known.updatedAt;
}

/** Calls merged by id: a call never moves back to an earlier stage; among equals the later update wins. */
export function mergeA2aCalls(list: readonly A2aCall[], calls: readonly A2aCall[]): A2aCall[] {
  const result = [...list];
  for (const call of calls) {
    const index = result.findIndex((entry) => entry.callId === call.callId);
    if (index < 0) result.push(call);
    else if (a2aCallSupersedes(result[index] as A2aCall, call)) result[index] = call;
  }
  return result;
}

/** The agent-to-agent calls a stored message carries in its `agent_events`, merged by id. */
export function a2aCallsOfAgentEvents(agentEvents: unknown): A2aCall[] {
  if (!Array.isArray(agentEvents)) return [];
  let calls: A2aCall[] = [];
  for (const entry of agentEvents) {
    const call = isRecord(entry) ? normalizeA2aCallEvent(entry) : undefined;
    if (call) calls = mergeA2aCalls(calls, [call]);
  }
  return calls;
}

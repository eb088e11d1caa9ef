import { dateFromMs, isRecord, parseDate, payloadOf, readArray, readNumber, readRecord, readString, readTrimmed } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';
import { a2aCallsOfAgentEvents, mergeA2aCalls, type A2aCall } from './a2a-calls';

export type TaskInsightType = 'action' | 'analysis' | 'anomaly' | 'conclusion' | 'evidence' | 'hypothesis' | 'impact_scope' | 'agent_call' | 'other';
export type TaskInsightStatus = 'active' | 'likely' | 'resolved' | 'unlikely' | 'unknown';

export interface TaskInsightItem {
  id: string;
  key: string;
  type: TaskInsightType;
  status: TaskInsightStatus;
  text: string;
  scope?: string;
  refId?: string;
  messageRefs: { messageUuid: string; reason?: string; role?: string }[];
  createdAt: Date;
}

const TYPES: ReadonlySet<string> = new Set(['action', 'analysis', 'anomaly', 'conclusion', 'evidence', 'hypothesis', 'impact_scope', 'agent_call', 'other']);
const STATUSES: ReadonlySet<string> = new Set(['active', 'likely', 'resolved', 'unlikely', 'unknown']);

export function a2aCallInsight(call: A2aCall): TaskInsightItem | undefined {
  if (call.status === 'queued' || call.status === 'running') return undefined;
  return {
    id: call.callId,
    key: `${call.sourceMessageUuid}:${call.callId}`,
    type: 'agent_call',
    status: call.status === 'failed' ? 'unknown' : 'resolved',
    text: [call.targetDisplayName, call.status, call.summary].filter((part) => part).join(' · '),
    messageRefs: [{ messageUuid: call.sourceMessageUuid, role: 'source' }],
    createdAt: parseDate(call.updatedAt) ?? parseDate(call.createdAt) ?? new Date(),
  };
}

function secondsTime(value: unknown): Date | undefined {
  const seconds = readNumber(value) ?? (typeof value === 'string' && value.trim() !== '' ? Number(value) : undefined);
  return seconds === undefined ? undefined : dateFromMs(seconds * 1000);
}

/** Items of a "task_insight" event. */
export function taskInsightItemsOf(event: SessionStreamEvent): TaskInsightItem[] {
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata);
  const outer = readString(event.type) ?? readString(event.event_type);
  const type = outer === 'chat:agent_event' ? (readString(payload.event_type) ?? readString(metadata?.event_type)) : outer;
  if (type !== 'task_insight') return [];
  const data = readRecord(metadata?.data) ?? readRecord(payload.data);
  const items = readArray(data?.items) ?? [];
  const eventTime = parseDate(payload.timestamp) ?? parseDate(payload.created_at) ?? parseDate(event.created_at) ?? new Date();
  const messageUuid = readTrimmed(payload.message_uuid) ?? readTrimmed(metadata?.message_uuid);
  const eventKey =
    [event.event_uuid, event.uuid, event.id, payload.event_uuid, payload.uuid, payload.id].map(readTrimmed).find((value) => value !== undefined) ?? 'task-insight-event';
  const out: TaskInsightItem[] = [];
  items.forEach((value, position) => {
    const entry = readRecord(value);
    const id = readTrimmed(entry?.id);
    const text = readTrimmed(entry?.text);
    if (!entry || id === undefined || text === undefined) return;
    const refs = (readArray(entry.message_refs) ?? [])
      .map(readRecord)
      .filter((ref) => ref !== undefined && readTrimmed(ref.message_uuid) !== undefined)
      .map((ref) => ({
        messageUuid: readTrimmed(ref?.message_uuid) as string,
        ...(readTrimmed(ref?.reason) ? { reason: readTrimmed(ref?.reason) } : {}),
        ...(readTrimmed(ref?.role) ? { role: readTrimmed(ref?.role) } : {}),
      }));
    const rawType = readTrimmed(entry.type);
    const rawStatus = readTrimmed(entry.status);
    const scope = readTrimmed(entry.scope);
    const refId = readTrimmed(entry.ref_id);
    out.push({
      id,
      key: `${messageUuid ?? eventKey}:${id}:${position}`,
      type: rawType !== undefined && TYPES.has(rawType) ? (rawType as TaskInsightType) : 'other',
      status: rawStatus !== undefined && STATUSES.has(rawStatus) ? (rawStatus as TaskInsightStatus) : 'active',
      text,
      ...(scope ? { scope } : {}),
      ...(refId ? { refId } : {}),
      messageRefs: refs.length > 0 ? refs : messageUuid ? [{ messageUuid, role: 'source' }] : [],
      createdAt: secondsTime(entry.timestamp) ?? eventTime,
    });
  });
  return out;
}

/** Upserts by key; an item that names a `refId` sets the status of the latest item with that id. */
export function mergeTaskInsights(items: readonly TaskInsightItem[], incoming: readonly TaskInsightItem[]): TaskInsightItem[] {
  const result = [...items];
  for (const item of incoming) {
    const index = result.findIndex((entry) => entry.key === item.key);
    if (index >= 0) result[index] = item;
    else result.push(item);
  }
  for (const item of incoming) {
    if (!item.refId) continue;
    for (let i = result.length - 1; i >= 0; i -= 1) {
      const target = result[i] as TaskInsightItem;
      if (target.id === item.refId) {
        result[i] = { ...target, status: item.status };
        break;
      }
    }
  }
  return result;
}

/** The item's main reference: its "source", else its "conclusion", else its first. */
export function mainInsightReference(item: TaskInsightItem): TaskInsightItem['messageRefs'][number] | undefined {
  return item.messageRefs.find((ref) => ref.role === 'source') ?? item.messageRefs.find((ref) => ref.role === 'conclusion') ?? item.messageRefs[0];
}

/** The task insights that a history page's messages carry in their agent events, agent-to-agent calls included. */
export function taskInsightsOfHistoryPage(messages: readonly unknown[]): TaskInsightItem[] {
  let items: TaskInsightItem[] = [];
  let calls: A2aCall[] = [];
  for (const value of messages) {
    const record = readRecord(value);
    const events = readArray(record?.agent_events) ?? readArray(readRecord(record?.payload)?.agent_events);
    if (!events) continue;
    for (const entry of events) if (isRecord(entry)) items = mergeTaskInsights(items, taskInsightItemsOf(entry));
    calls = mergeA2aCalls(calls, a2aCallsOfAgentEvents(events));
  }
  const callItems = calls.map(a2aCallInsight).filter((item): item is TaskInsightItem => item !== undefined);
  return mergeTaskInsights(items, callItems);
}

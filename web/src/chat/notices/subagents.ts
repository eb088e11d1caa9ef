import { payloadOf, readRecord, type JsonRecord } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';

export const SUBAGENT_STATUSES = [
  'started',
  'running',
  'suspected_stalled',
  'canceling',
  'retrying',
  'completed',
  'failed',
  'failed_requires_review',
  'stuck_unrecoverable',
  'timed_out',
  'canceled',
] as const;
export type SubagentStatus = (typeof SUBAGENT_STATUSES)[number];

export interface SubagentProgress {
  id: string;
  attemptId?: string;
  createdAt?: string;
  phase?: string;
  summary?: string;
}

export interface SubagentRun {
  id: string;
  parentMessageUuid: string;
  attemptId?: string;
  status: SubagentStatus;
  title?: string;
  brief?: string;
  outputSummary?: string;
  error?: string;
  startedAt?: string;
  finishedAt?: string;
  updatedAt?: string;
  progress?: SubagentProgress;
  knownProgressIds?: string[];
  supersededProgressIds?: string[];
}

export type SubagentEvent =
  | { kind: 'lifecycle'; run: SubagentRun }
  | { kind: 'progress'; subagentId: string; parentMessageUuid?: string; authorityStatus: 'unverified' | 'superseded'; progress: SubagentProgress };

const FINISHED: ReadonlySet<string> = new Set(SUBAGENT_STATUSES.slice(5));
const STATUS_SET: ReadonlySet<string> = new Set(SUBAGENT_STATUSES);

export function isTerminalSubagentStatus(status: string): boolean {
  return FINISHED.has(status);
}

function rank(status: SubagentStatus): number {
  return FINISHED.has(status) ? 5 : SUBAGENT_STATUSES.indexOf(status);
}

/** Trimmed text; empty allowed (subagent records keep empty strings). */
function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value.trim() : undefined;
}

function firstText(...values: unknown[]): string | undefined {
  for (const value of values) {
    const t = text(value);
    if (t) return t;
  }
  return undefined;
}

function subagentType(event: SessionStreamEvent, payload: JsonRecord, metadata: JsonRecord | undefined): string | undefined {
  if (event.type === 'chat:agent_event') return text(metadata?.event_type) || text(payload.event_type);
  return text(event.event_type) || text(payload.event_type) || text(metadata?.event_type);
}

function optional<K extends string>(key: K, value: string | undefined): Partial<Record<K, string>> {
  return value ? ({ [key]: value } as Record<K, string>) : {};
}

export function normalizeSubagentEvent(event: SessionStreamEvent): SubagentEvent | undefined {
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata) ?? readRecord(event.metadata);
  const data = readRecord(metadata?.data) ?? readRecord(payload.data);
  const type = subagentType(event, payload, metadata);
  const time = firstText(payload.timestamp, event.timestamp, payload.created_at, event.created_at, metadata?.created_at, data?.finished_at, data?.created_at, data?.started_at);
  if (type === 'subagent_lifecycle') {
    if (metadata?.schema_version !== 'subagent-lifecycle@2' || !data) return undefined;
    const id = firstText(data.subagent_id, metadata.subagent_id);
    const parent = firstText(data.parent_message_uuid, metadata.reply_to_message_uuid, metadata.message_uuid);
    const status = firstText(data.status, metadata.status);
    if (!id || !parent || !status || !STATUS_SET.has(status)) return undefined;
    const run: SubagentRun = {
      id,
      parentMessageUuid: parent,
      status: status as SubagentStatus,
      ...optional('attemptId', firstText(data.attempt_id, metadata.attempt_id)),
      ...optional('brief', text(data.brief)),
      ...optional('error', text(data.error)),
      ...optional('finishedAt', text(data.finished_at)),
      ...optional('outputSummary', text(data.output_summary)),
      ...optional('startedAt', text(data.started_at)),
      ...optional('title', text(data.title)),
      ...optional('updatedAt', time),
    };
    return { kind: 'lifecycle', run };
  }
  if (type === 'subagent_progress') {
    const record = data ?? metadata;
    const authority = record?.authority_status;
    const schemaOk = metadata?.schema_version === 'subagent-progress@1' || (metadata?.schema_version === undefined && authority === 'superseded');
    if (!record || !schemaOk || (authority !== 'unverified' && authority !== 'superseded')) return undefined;
    const subagentId = firstText(record.subagent_id);
    const progressId = firstText(record.progress_id);
    if (!subagentId || !progressId) return undefined;
    const parent = firstText(record.parent_message_uuid);
    return {
      kind: 'progress',
      subagentId,
      ...(parent ? { parentMessageUuid: parent } : {}),
      authorityStatus: authority,
      progress: {
        id: progressId,
        ...optional('attemptId', firstText(record.attempt_id)),
        ...optional('createdAt', time),
        ...optional('phase', text(record.phase)),
        ...optional('summary', text(record.summary)),
      },
    };
  }
  return undefined;
}

function timeOf(value: string | undefined): number | undefined {
  if (!value) return undefined;
  const ms = Date.parse(value);
  return Number.isFinite(ms) ? ms : undefined;
}

/** Whether b is not earlier than a (true when either time is unreadable). */
function notEarlier(a: string | undefined, b: string | undefined): boolean {
  const ta = timeOf(a);
  const tb = timeOf(b);
  return ta === undefined || tb === undefined || tb >= ta;
}

function laterThan(a: string | undefined, b: string | undefined): boolean {
  const ta = timeOf(a);
  const tb = timeOf(b);
  return ta !== undefined && tb !== undefined && tb > ta;
}

export function mergeSubagentRun(known: SubagentRun, incoming: SubagentRun): SubagentRun {
  if (!notEarlier(known.updatedAt, incoming.updatedAt)) return known;
  const newAttempt = known.attemptId !== undefined && incoming.attemptId !== undefined && known.attemptId !== incoming.attemptId;
  const knownDone = FINISHED.has(known.status);
  const incomingDone = FINISHED.has(incoming.status);
  let replaces: boolean;
  if (newAttempt) replaces = laterThan(known.updatedAt, incoming.updatedAt) || (known.status === 'retrying' && notEarlier(known.updatedAt, incoming.updatedAt));
  else if (knownDone !== incomingDone) replaces = incomingDone;
  else if (knownDone) replaces = notEarlier(known.updatedAt, incoming.updatedAt);
  else replaces = rank(incoming.status) > rank(known.status) || (rank(incoming.status) === rank(known.status) && notEarlier(known.updatedAt, incoming.updatedAt));
  if (!replaces) return known;
  const merged: SubagentRun = { ...incoming };
  for (const key of ['attemptId', 'brief', 'startedAt', 'title', 'updatedAt'] as const) {
    if (merged[key] === undefined && known[key] !== undefined) merged[key] = known[key];
  }
  if (newAttempt) {
    delete merged.progress;
    delete merged.knownProgressIds;
    delete merged.supersededProgressIds;
  } else {
    for (const key of ['error', 'finishedAt', 'outputSummary'] as const) {
      if (merged[key] === undefined && known[key] !== undefined) merged[key] = known[key];
    }
    if (known.progress && !merged.progress) merged.progress = known.progress;
    if (known.knownProgressIds) merged.knownProgressIds = known.knownProgressIds;
    if (known.supersededProgressIds) merged.supersededProgressIds = known.supersededProgressIds;
  }
  return merged;
}

function applyProgress(entry: SubagentRun, event: Extract<SubagentEvent, { kind: 'progress' }>): SubagentRun {
  const { progress } = event;
  if (event.authorityStatus === 'superseded') {
    const superseded = entry.supersededProgressIds ?? [];
    const next: SubagentRun = { ...entry };
    if (!superseded.includes(progress.id)) next.supersededProgressIds = [...superseded, progress.id];
    if (entry.progress?.id === progress.id) delete next.progress;
    return next.supersededProgressIds === entry.supersededProgressIds && next.progress === entry.progress ? entry : next;
  }
  if (!progress.summary || (entry.attemptId !== undefined && progress.attemptId !== undefined && progress.attemptId !== entry.attemptId)) return entry;
  if (entry.supersededProgressIds?.includes(progress.id)) return entry;
  const known = entry.knownProgressIds ?? [];
  const next: SubagentRun = { ...entry, knownProgressIds: known.includes(progress.id) ? known : [...known, progress.id] };
  const current = entry.progress;
  const comparable =
    !current || current.id === progress.id || !current.attemptId || !progress.attemptId || current.attemptId === progress.attemptId;
  if (!current || (comparable && notEarlier(current.createdAt, progress.createdAt))) next.progress = progress;
  const changed = next.knownProgressIds !== known || next.progress !== current;
  return changed ? next : entry;
}

/** The list after one subagent event; the same list when nothing changed. */
export function applySubagentEvent(list: readonly SubagentRun[], event: SubagentEvent): readonly SubagentRun[] {
  if (event.kind === 'lifecycle') {
    const index = list.findIndex((entry) => entry.id === event.run.id && entry.parentMessageUuid === event.run.parentMessageUuid);
    if (index < 0) return [...list, event.run];
    const merged = mergeSubagentRun(list[index] as SubagentRun, event.run);
    if (merged === list[index]) return list;
    const next = [...list];
    next[index] = merged;
    return next;
  }
  const index = list.findIndex(
    (entry) => entry.id === event.subagentId && (event.parentMessageUuid === undefined || entry.parentMessageUuid === event.parentMessageUuid),
  );
  if (index < 0) return list;
  const updated = applyProgress(list[index] as SubagentRun, event);
  if (updated === list[index]) return list;
  const next = [...list];
  next[index] = updated;
  return next;
}

export function isSubagentFinished(run: SubagentRun): boolean {
  return FINISHED.has(run.status);
}

import {
  monotonicNowMs,
  parseDate,
  readBoolean,
  readNumber,
  readRecord,
  readString,
  readTrimmed,
  type JsonRecord,
} from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';

export const REPLY_RUN_STATUSES = [
  'queued',
  'dispatched',
  'running',
  'waiting_approval',
  'completed',
  'failed',
  'cancelled',
  'interrupted',
] as const;
export type ReplyRunStatus = (typeof REPLY_RUN_STATUSES)[number];

const STATUS_SET: ReadonlySet<string> = new Set(REPLY_RUN_STATUSES);
const TERMINAL: ReadonlySet<string> = new Set(['completed', 'failed', 'cancelled', 'interrupted']);
const ACTIVE: ReadonlySet<string> = new Set(['queued', 'dispatched', 'running', 'waiting_approval']);
const WORKING: ReadonlySet<string> = new Set(['running', 'waiting_approval']);

export interface ReplyRunReason {
  code: string;
  message?: string;
  source?: string;
}

export interface ReplyRun {
  id: string;
  requestMessageUuid: string;
  targetAgentUuid: string;
  status: ReplyRunStatus;
  revision: number;
  lastEventSequence: number;
  queuedAt: string;
  startedAt?: string;
  agentAcceptedAt?: string;
  waitingApprovalAt?: string;
  finishedAt?: string;
  updatedAt?: string;
  durationMs?: number;
  answerMessageUuid?: string;
  hasProcessDetails?: boolean;
  origin?: JsonRecord;
  reason?: ReplyRunReason;
  serverObservedAt?: string;
  clientObservedAtMs?: number;
  observedDurationMs?: number;
}

export interface ReplyRunObservation {
  serverObservedAt?: unknown;
  clientObservedAtMs?: number;
}

export type ReplyRunsAggregateStatus = 'streaming' | 'recovering' | 'failed' | 'cancelled' | 'sent';

export function isReplyRunStatus(value: unknown): value is ReplyRunStatus {
  return typeof value === 'string' && STATUS_SET.has(value);
}

export function isTerminalReplyRunStatus(status: string): boolean {
  return TERMINAL.has(status);
}

/** An interrupted run whose agent connection dropped; the control plane restarts it under the same id. */
export function isControlPlaneDisconnect(run: ReplyRun): boolean {
  return run.status === 'interrupted' && run.reason?.code === 'agent_disconnected' && run.reason.source === 'control_plane';
}

function assignOptional<T extends object, K extends keyof T>(target: T, key: K, value: T[K] | undefined): void {
  if (value !== undefined) target[key] = value;
}

/** Client record of a wire reply run; never throws, odd fields are left out. */
export function normalizeReplyRun(wire: JsonRecord, observation: ReplyRunObservation = {}): ReplyRun {
  const status = isReplyRunStatus(wire.status) ? wire.status : 'queued';
  const run: ReplyRun = {
    id: readString(wire.reply_run_id) ?? '',
    requestMessageUuid: readString(wire.request_message_uuid) ?? '',
    targetAgentUuid: readString(wire.target_agent_uuid) ?? '',
    status,
    revision: readNumber(wire.revision) ?? 0,
    lastEventSequence: readNumber(wire.last_event_sequence) ?? 0,
    queuedAt: readString(wire.queued_at) ?? readString(wire.created_at) ?? '',
  };
  assignOptional(run, 'startedAt', readString(wire.started_at));
  assignOptional(run, 'agentAcceptedAt', readString(wire.agent_accepted_at));
  assignOptional(run, 'waitingApprovalAt', readString(wire.waiting_approval_at));
  assignOptional(run, 'finishedAt', readString(wire.finished_at));
  assignOptional(run, 'updatedAt', readString(wire.updated_at));
  assignOptional(run, 'durationMs', readNumber(wire.duration_ms));
  assignOptional(run, 'answerMessageUuid', readString(wire.answer_message_uuid));
  assignOptional(run, 'hasProcessDetails', readBoolean(wire.has_process_details));
  assignOptional(run, 'origin', readRecord(wire.origin));
  const reason = readRecord(wire.terminal_reason);
  const code = readString(reason?.code);
  if (reason && code !== undefined) {
    run.reason = { code };
    assignOptional(run.reason, 'message', readString(reason.message));
    assignOptional(run.reason, 'source', readString(reason.source));
  }
  const serverTime = readTrimmed(observation.serverObservedAt);
  if (serverTime !== undefined && parseDate(serverTime)) {
    run.serverObservedAt = serverTime;
    const started = parseDate(run.startedAt);
    if (started) run.observedDurationMs = Math.max(0, Date.parse(serverTime) - started.getTime());
  }
  if (observation.clientObservedAtMs !== undefined && Number.isFinite(observation.clientObservedAtMs)) {
    run.clientObservedAtMs = observation.clientObservedAtMs;
  }
  return run;
}

export function normalizeReplyRuns(list: unknown, observation: ReplyRunObservation = {}): ReplyRun[] {
  if (!Array.isArray(list)) return [];
  const runs: ReplyRun[] = [];
  for (const entry of list) {
    const wire = readRecord(entry);
    if (!wire) continue;
    const run = normalizeReplyRun(wire, observation);
    if (run.id) runs.push(run);
  }
  return runs;
}

const REQUIRED_TEXT = [
  'reply_run_id',
  'request_message_uuid',
  'target_agent_uuid',
  'session_uuid',
  'workspace_uuid',
  'created_at',
  'queued_at',
  'updated_at',
] as const;

/** Server time of a reply-run event: text as it is, numbers as seconds below 10^12, else milliseconds. */
function serverTimeOf(timestamp: unknown): string | undefined {
  if (typeof timestamp === 'string') return timestamp;
  if (typeof timestamp === 'number' && Number.isFinite(timestamp)) {
    const ms = timestamp < 1_000_000_000_000 ? timestamp * 1000 : timestamp;
    const date = new Date(ms);
    return Number.isFinite(date.getTime()) ? date.toISOString() : undefined;
  }
  return undefined;
}

export function replyRunFromEvent(event: SessionStreamEvent): ReplyRun | undefined {
  if (event.type !== 'reply_run' && event.type !== 'chat:agent_event') return undefined;
  const payload = readRecord(event.payload);
  if (!payload || payload.event_type !== 'reply_run') return undefined;
  const wire = readRecord(payload.reply_run);
  if (!wire) return undefined;
  for (const key of REQUIRED_TEXT) if (readString(wire[key]) === undefined) return undefined;
  if (!isReplyRunStatus(wire.status)) return undefined;
  if (readNumber(wire.revision) === undefined || readNumber(wire.last_event_sequence) === undefined) return undefined;
  const serverObservedAt = serverTimeOf(payload.timestamp);
  if (serverObservedAt === undefined) return undefined;
  return normalizeReplyRun(wire, { serverObservedAt, clientObservedAtMs: monotonicNowMs() });
}

function isNewer(incoming: ReplyRun, known: ReplyRun): boolean {
  if (incoming.revision !== known.revision) return incoming.revision > known.revision;
  return incoming.lastEventSequence > known.lastEventSequence;
}

/** Whether the incoming run continues a recovering (control-plane disconnected) run. */
function isRecoverySuccessor(known: ReplyRun, incoming: ReplyRun): boolean {
  if (!isControlPlaneDisconnect(known)) return false;
  if (incoming.revision <= known.revision) return false;
  if (incoming.requestMessageUuid !== known.requestMessageUuid || incoming.targetAgentUuid !== known.targetAgentUuid) return false;
  switch (incoming.status) {
    case 'running':
    case 'waiting_approval':
    case 'cancelled':
      return true;
    case 'interrupted':
      return incoming.reason?.code === 'agent_runtime_lost' && incoming.reason.source === 'control_plane';
    case 'completed':
    case 'failed':
      return incoming.answerMessageUuid !== undefined;
    default:
      return false;
  }
}

function elapsedAt(run: ReplyRun, nowMs: number): number | undefined {
  if (!WORKING.has(run.status) || run.startedAt === undefined) return undefined;
  if (run.observedDurationMs !== undefined && run.clientObservedAtMs !== undefined) {
    return Math.max(0, run.observedDurationMs + Math.max(0, nowMs - run.clientObservedAtMs));
  }
  const start = parseDate(run.startedAt);
  const server = parseDate(run.serverObservedAt);
  if (start && server && run.clientObservedAtMs !== undefined) {
    return Math.max(0, server.getTime() + Math.max(0, nowMs - run.clientObservedAtMs) - start.getTime());
  }
  return undefined;
}

/**
 * Merges one incoming version into the known one; returns the known run itself when nothing
 * changes, so callers can tell a no-op by identity.
 */
export function mergeReplyRun(known: ReplyRun, incoming: ReplyRun): ReplyRun {
  const successor = isRecoverySuccessor(known, incoming);
  if ((isTerminalReplyRunStatus(known.status) && !successor) || !isNewer(incoming, known)) {
    if (incoming.hasProcessDetails === true && known.hasProcessDetails !== true) return { ...known, hasProcessDetails: true };
    return known;
  }
  const merged: ReplyRun = { ...incoming };
  if (merged.agentAcceptedAt === undefined && known.agentAcceptedAt !== undefined) merged.agentAcceptedAt = known.agentAcceptedAt;
  const processDetails =
    incoming.hasProcessDetails === true || known.hasProcessDetails === true ? true : (incoming.hasProcessDetails ?? known.hasProcessDetails);
  if (processDetails === undefined) delete merged.hasProcessDetails;
  else merged.hasProcessDetails = processDetails;
  if (WORKING.has(incoming.status) && incoming.clientObservedAtMs !== undefined) {
    const knownElapsed = elapsedAt(known, incoming.clientObservedAtMs);
    const incomingElapsed = elapsedAt(incoming, incoming.clientObservedAtMs);
    if (knownElapsed !== undefined && (incomingElapsed === undefined || knownElapsed > incomingElapsed)) {
      merged.observedDurationMs = knownElapsed;
    }
  }
  return merged;
}

export function mergeReplyRuns(known: readonly ReplyRun[], incoming: readonly ReplyRun[]): ReplyRun[] {
  const result = [...known];
  for (const run of incoming) {
    const index = result.findIndex((entry) => entry.id === run.id);
    if (index < 0) result.push(run);
    else result[index] = mergeReplyRun(result[index] as ReplyRun, run);
  }
  return result;
}

export function replyRunsAggregateStatus(runs: readonly ReplyRun[]): ReplyRunsAggregateStatus {
  if (runs.some((run) => ACTIVE.has(run.status))) return 'streaming';
  if (runs.some(isControlPlaneDisconnect)) return 'recovering';
  if (runs.some((run) => run.status === 'failed' || run.status === 'interrupted')) return 'failed';
  if (runs.length > 0 && runs.every((run) => run.status === 'cancelled')) return 'cancelled';
  return 'sent';
}

export function replyRunsDisplayStatus(runs: readonly ReplyRun[]): Exclude<ReplyRunsAggregateStatus, 'recovering'> {
  const status = replyRunsAggregateStatus(runs);
  return status === 'recovering' ? 'streaming' : status;
}

export function replyRunsElapsedMs(runs: readonly ReplyRun[], nowMs: number = monotonicNowMs()): number | undefined {
  let best: number | undefined;
  for (const run of runs) {
    const value = elapsedAt(run, nowMs);
    if (value !== undefined && (best === undefined || value > best)) best = value;
  }
  if (best !== undefined) return best;
  if (runs.some((run) => !isTerminalReplyRunStatus(run.status))) return undefined;
  let longest: number | undefined;
  for (const run of runs) {
    if (run.durationMs !== undefined && (longest === undefined || run.durationMs > longest)) longest = run.durationMs;
  }
  return longest;
}

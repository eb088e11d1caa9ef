import { isTerminalReplyRunStatus, type ChatMessage, type ReplyRun, type TaskInsightItem } from '../../../../chat';
import type { SessionReadState } from '../read-state/sessionReadState';

export const SESSION_SNAPSHOT_LIMIT = 20;

export interface SessionSnapshot {
  hasMoreHistory: boolean;
  historyBeforeId?: string;
  messages: readonly ChatMessage[];
  readState?: SessionReadState;
  streamCursor?: string;
  taskInsightItems: readonly TaskInsightItem[];
  workspaceDetail?: unknown;
  workspaceDetailSessionUuid?: string;
}

/** Snapshots of the sessions visited last, newest last. */
export type SessionSnapshotCache = Map<string, SessionSnapshot>;

export function createSessionSnapshotCache(): SessionSnapshotCache {
  return new Map();
}

function keepsNotice(message: ChatMessage): boolean {
  const notice = message.runtimeNotice;
  if (notice?.kind !== 'config_activation') return true;
  return notice.expiresAtMs !== undefined && Number.isFinite(notice.expiresAtMs);
}

export function storeSessionSnapshot(cache: SessionSnapshotCache, sessionUuid: string, snapshot: SessionSnapshot): void {
  cache.delete(sessionUuid);
  cache.set(sessionUuid, { ...snapshot, messages: snapshot.messages.filter(keepsNotice) });
  while (cache.size > SESSION_SNAPSHOT_LIMIT) {
    const oldest = cache.keys().next().value;
    if (oldest === undefined) break;
    cache.delete(oldest);
  }
}

export function readSessionSnapshot(cache: SessionSnapshotCache, sessionUuid: string): SessionSnapshot | undefined {
  return cache.get(sessionUuid);
}

export type SnapshotReuse = { reusable: true } | { reusable: false; reason: 'missing' | 'stale-terminal-reply-run'; staleRunIds: string[] };

/** What an authoritative run list needs to say of a run. */
type RunVersion = Pick<ReplyRun, 'id' | 'lastEventSequence' | 'revision'> & { status: string };

function isNewer(candidate: RunVersion, known: RunVersion): boolean {
  if (candidate.revision !== known.revision) return candidate.revision > known.revision;
  if (candidate.lastEventSequence !== known.lastEventSequence) return candidate.lastEventSequence > known.lastEventSequence;
  return isTerminalReplyRunStatus(candidate.status) && !isTerminalReplyRunStatus(known.status);
}

/** The latest version of each run of the session's authoritative list. */
export function authoritativeRuns<T extends RunVersion>(runs: readonly T[]): Map<string, T> {
  const latest = new Map<string, T>();
  for (const run of runs) {
    const known = latest.get(run.id);
    if (!known || isNewer(run, known)) latest.set(run.id, run);
  }
  return latest;
}

/** A cached snapshot is reused unless it shows as running a run the session has already finished. */
export function checkSnapshotReusable(snapshot: SessionSnapshot | undefined, sessionRuns: readonly RunVersion[] | undefined): SnapshotReuse {
  if (!snapshot) return { reusable: false, reason: 'missing', staleRunIds: [] };
  const latest = authoritativeRuns(sessionRuns ?? []);
  const stale = new Set<string>();
  for (const message of snapshot.messages) {
    for (const run of message.replyRuns ?? []) {
      if (isTerminalReplyRunStatus(run.status)) continue;
      const server = latest.get(run.id);
      if (!server || !isTerminalReplyRunStatus(server.status)) continue;
      if (server.revision < run.revision) continue;
      stale.add(run.id);
    }
  }
  return stale.size === 0 ? { reusable: true } : { reusable: false, reason: 'stale-terminal-reply-run', staleRunIds: [...stale] };
}

/** Drops the still-active copies of stale runs; a reasoning message left without runs goes too. */
export function stripStaleRuns(messages: readonly ChatMessage[], staleRunIds: readonly string[]): ChatMessage[] {
  const stale = new Set(staleRunIds);
  const result: ChatMessage[] = [];
  for (const message of messages) {
    const runs = message.replyRuns;
    if (!runs?.some((run) => stale.has(run.id) && !isTerminalReplyRunStatus(run.status))) {
      result.push(message);
      continue;
    }
    const kept = runs.filter((run) => !(stale.has(run.id) && !isTerminalReplyRunStatus(run.status)));
    if (kept.length === 0 && message.presentation === 'reasoning') continue;
    const next = { ...message };
    if (kept.length > 0) next.replyRuns = kept;
    else delete next.replyRuns;
    result.push(next);
  }
  return result;
}

/** Key of a session's run set: changes whenever a run's status, revision or sequence does. */
export function replyRunSetKey(sessionUuid: string, runs: readonly RunVersion[]): string {
  const parts = runs.map((run) => [run.id, run.status, run.revision, run.lastEventSequence].join(':')).sort();
  return [sessionUuid, ...parts].join('\u0000');
}

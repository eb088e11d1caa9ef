import { isTerminalReplyRunStatus, type ChatMessage, type ReplyRun } from '../../../../chat';

/** A reply run as the host's task list knows it. */
export interface HostReplyRun {
  id: string;
  lastEventSequence: number;
  revision: number;
  status: string;
}

/** The host's reply runs of one session (its task list's latest summary). */
export interface SessionReplyRunSnapshot {
  sessionUuid: string;
  replyRuns: readonly HostReplyRun[];
}

export function hostRunsOf(snapshots: readonly SessionReplyRunSnapshot[] | undefined, sessionUuid: string): readonly HostReplyRun[] | undefined {
  return snapshots?.find((snapshot) => snapshot.sessionUuid === sessionUuid)?.replyRuns;
}

const ACTIVE = new Set(['queued', 'dispatched', 'running', 'waiting_approval']);

function newest(messages: readonly ChatMessage[]): Map<string, ReplyRun> {
  const runs = new Map<string, ReplyRun>();
  for (const message of messages) {
    for (const run of message.replyRuns ?? []) {
      const known = runs.get(run.id);
      if (!known || run.revision > known.revision || (run.revision === known.revision && isTerminalReplyRunStatus(run.status))) runs.set(run.id, run);
    }
  }
  return runs;
}

/**
 * The host's runs that still answer: active there and not seen ending (or moving on to a newer
 * revision) in the page's own messages, which the live stream keeps fresher than the host's list.
 */
export function activeHostRuns(hostRuns: readonly HostReplyRun[] | undefined, messages: readonly ChatMessage[], settledRequests: ReadonlySet<string> = new Set()): HostReplyRun[] {
  if (!hostRuns?.length) return [];
  const shown = newest(messages);
  return hostRuns.filter((run) => {
    if (!ACTIVE.has(run.status)) return false;
    const seen = shown.get(run.id);
    if (!seen) return true;
    // A round of the page that settled has ended its request's runs, whatever copies say.
    return !settledRequests.has(seen.requestMessageUuid) && seen.revision <= run.revision && !isTerminalReplyRunStatus(seen.status);
  });
}

/** The request of an active host run, when the page's messages name it. */
export function requestOfHostRun(hostRuns: readonly HostReplyRun[] | undefined, messages: readonly ChatMessage[]): string | undefined {
  const shown = newest(messages);
  for (const run of activeHostRuns(hostRuns, messages)) {
    const request = shown.get(run.id)?.requestMessageUuid;
    if (request) return request;
  }
  return undefined;
}

/**
 * The sorted ids of the settled runs of the latest request that has runs, for a host told that
 * nothing runs any more; empty while one of them is still active.
 */
export function settledRunIdsOfLatestRequest(messages: readonly ChatMessage[]): string[] {
  let request: string | undefined;
  for (const message of messages) {
    for (const run of message.replyRuns ?? []) if (run.requestMessageUuid) request = run.requestMessageUuid;
  }
  if (request === undefined) return [];
  const runs = [...newest(messages).values()].filter((run) => run.requestMessageUuid === request);
  return runs
    .filter((run) => !ACTIVE.has(run.status))
    .map((run) => run.id)
    .sort();
}

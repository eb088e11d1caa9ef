// Whether the reply a task is waiting for has arrived. With reply runs the runs decide; without,
// news on the row that is not the user's own message does.
import { isControlPlaneDisconnect, type ReplyRun } from '../../../../chat';
import { isActiveReplyRun, type AgentTaskItem } from './agentTaskItem';
import type { SessionEventPatch } from './sessionEventPatch';

export interface ReplySnapshot {
  baselineReplyRunIds: string[];
  lastMessageAt: string | null;
  lastMessagePreview: string;
  messageText: string;
  trackedReplyRunIds: string[];
  updatedAt: string | null;
  usesReplyRunSnapshot: boolean;
}

export function replySnapshotOf(row: AgentTaskItem | undefined, messageText: string): ReplySnapshot {
  return {
    baselineReplyRunIds: (row?.replyRuns ?? []).map((run) => run.id),
    lastMessageAt: row?.lastMessageAt ?? null,
    lastMessagePreview: row?.lastMessagePreview ?? '',
    messageText: messageText.trim(),
    trackedReplyRunIds: [],
    updatedAt: row?.updatedAt ?? null,
    usesReplyRunSnapshot: row?.replyRuns !== undefined,
  };
}

const isOpen = (run: ReplyRun) => isActiveReplyRun(run) || isControlPlaneDisconnect(run);

/** The runs decide: settled when the runs new since the snapshot exist and none is still open. */
export function settleByRuns(snapshot: ReplySnapshot, runs: readonly ReplyRun[]): { settled: boolean; snapshot: ReplySnapshot } {
  const baseline = new Set(snapshot.baselineReplyRunIds);
  const tracked = new Set(snapshot.trackedReplyRunIds);
  const fresh = runs.filter((run) => !baseline.has(run.id) || tracked.has(run.id));
  for (const run of fresh) tracked.add(run.id);
  const settled = fresh.length > 0 && !fresh.some(isOpen);
  return { settled, snapshot: { ...snapshot, trackedReplyRunIds: [...tracked] } };
}

/** A refreshed row without runs: settled on unread news, or a new preview or time that is not the user's own text. */
export function settleByRow(snapshot: ReplySnapshot, row: AgentTaskItem): boolean {
  if (row.unreadCount > 0) return true;
  const preview = row.lastMessagePreview;
  const ownText = preview === snapshot.messageText;
  if (preview && preview !== snapshot.lastMessagePreview && !ownText) return true;
  return !!row.lastMessageAt && row.lastMessageAt !== snapshot.lastMessageAt && !ownText;
}

/** A live patch without runs: settled on unread news or a new preview that is not the user's own text. */
export function settleByPatch(snapshot: ReplySnapshot, patch: SessionEventPatch): boolean {
  if ((patch.unreadCount ?? 0) > 0) return true;
  const preview = patch.lastMessagePreview;
  return preview !== undefined && preview !== snapshot.lastMessagePreview && preview !== snapshot.messageText;
}

/** Runs from a summary replace the row's, except where the local copy is of a later revision. */
export function mergeSummaryRuns(local: readonly ReplyRun[] | undefined, incoming: readonly ReplyRun[]): ReplyRun[] {
  const known = new Map((local ?? []).map((run) => [run.id, run]));
  return incoming.map((run) => {
    const mine = known.get(run.id);
    return mine && mine.revision > run.revision ? mine : run;
  });
}

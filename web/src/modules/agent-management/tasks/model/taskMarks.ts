// What a row shows beside its title, and which replies an agent disconnect cut.
import { isControlPlaneDisconnect, type ReplyRun } from '../../../../chat';
import { isActiveReplyRun, type AgentTaskItem } from './agentTaskItem';
import type { AgentTaskSnapshot } from './agentTaskStore';

/** "Reply in progress": awaited here, or a run still open that the chat page did not report settled. */
export function isReplyPending(snapshot: AgentTaskSnapshot, row: AgentTaskItem): boolean {
  if (snapshot.pending.has(row.sessionUuid)) return true;
  const settled = snapshot.settledRuns.get(row.sessionUuid);
  return (row.replyRuns ?? []).some((run: ReplyRun) => isActiveReplyRun(run) && !settled?.has(run.id));
}

/** Runs cut by an agent disconnect, for the workspace's status poll. */
export function disconnectedRunIds(snapshot: AgentTaskSnapshot): string[] {
  return [...snapshot.active.rows, ...snapshot.completed.rows].flatMap((row) => (row.replyRuns ?? []).filter(isControlPlaneDisconnect).map((run) => run.id));
}

import { isControlPlaneDisconnect, isTerminalReplyRunStatus, replyRunsAggregateStatus, type ReplyRun } from '../reply-runs/reply-run';

export type RunsOutcome = 'completed' | 'failed' | 'cancelled';

/**
 * How a round ends once every run of its request is over, or undefined while one still works (or
 * lost its agent and will be restarted). A run's end reaches the page over the session stream even
 * when no answer, cancel result or summary follows it, so the runs alone must be able to end the
 * round: otherwise Stop stays up until the activity limit.
 */
export function runsOutcome(runs: readonly ReplyRun[]): RunsOutcome | undefined {
  if (runs.length === 0) return undefined;
  if (runs.some((run) => !isTerminalReplyRunStatus(run.status) || isControlPlaneDisconnect(run))) return undefined;
  const status = replyRunsAggregateStatus(runs);
  return status === 'failed' ? 'failed' : status === 'cancelled' ? 'cancelled' : 'completed';
}

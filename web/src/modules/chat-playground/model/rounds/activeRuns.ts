import { isTerminalReplyRunStatus, type ChatMessage } from '../../../../chat';

/**
 * Something still answers: a streaming message, or a run whose newest copy is not terminal. A run
 * is seen on several messages (the question keeps the copy its send was answered with), so the
 * newest revision of each run counts and a terminal copy ends it.
 */
export function hasActiveRun(messages: readonly ChatMessage[], settledRequests: ReadonlySet<string> = new Set()): boolean {
  if (messages.some((message) => message.status === 'streaming')) return true;
  const runs = new Map<string, { revision: number; terminal: boolean; ended: boolean }>();
  for (const message of messages) {
    for (const run of message.replyRuns ?? []) {
      // A round of this page that settled has ended its request's runs, whatever copies say.
      if (settledRequests.has(run.requestMessageUuid)) continue;
      const terminal = isTerminalReplyRunStatus(run.status);
      const seen = runs.get(run.id);
      if (!seen || run.revision > seen.revision) runs.set(run.id, { revision: run.revision, terminal, ended: terminal || (seen?.ended ?? false) });
      else if (terminal) seen.ended = true;
    }
  }
  return [...runs.values()].some((run) => !run.terminal && !run.ended);
}

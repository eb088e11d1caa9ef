import { readTrimmed, type ChatMessage, type ReplyRun } from '../../../../chat';

function runsOf(messages: readonly ChatMessage[]): ReplyRun[] {
  return messages.flatMap((message) => message.replyRuns ?? []);
}

function actorOf(run: ReplyRun | undefined): string | undefined {
  return readTrimmed(run?.origin?.actor_id);
}

/**
 * Whether the user may answer the approvals and plans of a session. In a bot's sessions only the one who
 * asked the question behind the run at hand (the run waiting for approval, else the running one, else the
 * newest); in a shared task session an administrator or whoever started the newest run; elsewhere anyone
 * who may write.
 */
export function mayActOnSession(input: { sourceType: string | undefined; shared: boolean; isAdmin: boolean; currentAuthorId: string; messages: readonly ChatMessage[] }): boolean {
  if (input.sourceType?.startsWith('bot')) {
    const runs = runsOf(input.messages);
    const run = runs.findLast((entry) => entry.status === 'waiting_approval') ?? runs.findLast((entry) => entry.status === 'running') ?? runs.at(-1);
    return run !== undefined && actorOf(run) === input.currentAuthorId;
  }
  if (input.shared) return input.isAdmin || actorOf(runsOf(input.messages).at(-1)) === input.currentAuthorId;
  return true;
}

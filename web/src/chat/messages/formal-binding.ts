import type { ReplyRun } from '../reply-runs/reply-run';
import type { ChatMessage } from './chat-message';

function runOfRequest(runs: readonly ReplyRun[], runId: string | undefined): boolean {
  return runId !== undefined && runs.some((run) => run.id === runId);
}

/** A message without reply-to whose run belongs to the request is taken as replying to it. */
export function linkFormalToRequest(message: ChatMessage, requestId: string, runs: readonly ReplyRun[]): ChatMessage {
  if (message.replyToMessageId || !runOfRequest(runs, message.replyRunId)) return message;
  return { ...message, replyToMessageId: requestId };
}

/** Whether a formal message belongs to request R, given R's known runs. */
export function formalBelongsToRequest(message: ChatMessage, requestId: string, runs: readonly ReplyRun[]): boolean {
  if (message.requestMessageId !== undefined) return message.requestMessageId === requestId;
  if (message.replyRunId !== undefined) return runOfRequest(runs, message.replyRunId);
  return message.hasExplicitPresentation === true || !message.replyToMessageId || message.replyToMessageId === requestId;
}

/** Whether a formal message is R's summary (its answer) rather than a process message. */
export function isRequestSummary(message: ChatMessage, requestId: string, runs: readonly ReplyRun[]): boolean {
  if (message.hasExplicitPresentation || message.status === 'failed' || message.status === 'cancelled') return false;
  if (message.replyToMessageId === requestId) return true;
  const id = message.messageUuid ?? message.id;
  const unlinked = !message.replyToMessageId && !message.requestMessageId && !message.replyRunId;
  return unlinked && (message.status ?? 'sent') === 'sent' && runs.some((run) => run.answerMessageUuid === id);
}

import type { ChatMessage } from '../messages/chat-message';
import { emptyDocument } from '../messages/content-document';
import { isTerminalReplyRunStatus, replyRunsDisplayStatus, type ReplyRun } from '../reply-runs/reply-run';

/** Creation order, then every reasoning message right after the message it replies to. */
export function orderConversation(messages: readonly ChatMessage[]): ChatMessage[] {
  const sorted = messages
    .map((message, index) => ({ message, index }))
    .sort((a, b) => a.message.createdAt.getTime() - b.message.createdAt.getTime() || a.index - b.index)
    .map((entry) => entry.message);
  const keys = new Map<string, ChatMessage>();
  for (const message of sorted) {
    if (message.presentation === 'reasoning') continue;
    for (const key of [message.id, message.messageUuid, message.anchorId]) if (key && !keys.has(key)) keys.set(key, message);
  }
  const attached = new Map<ChatMessage, ChatMessage[]>();
  const placed = new Set<ChatMessage>();
  for (const message of sorted) {
    if (message.presentation !== 'reasoning' || !message.replyToMessageId) continue;
    const request = keys.get(message.replyToMessageId);
    if (!request) continue;
    attached.set(request, [...(attached.get(request) ?? []), message]);
    placed.add(message);
  }
  const result: ChatMessage[] = [];
  for (const message of sorted) {
    if (placed.has(message)) continue;
    result.push(message);
    for (const reasoning of attached.get(message) ?? []) result.push(reasoning);
  }
  return result;
}

function runTime(run: ReplyRun): Date {
  const ms = Date.parse(run.startedAt ?? run.queuedAt);
  return Number.isFinite(ms) ? new Date(ms) : new Date();
}

/** Gives messages their request's reply runs, and stands in a placeholder where a run shows work without a message. */
export function projectReplyRunsOntoHistory(messages: readonly ChatMessage[], runs: readonly ReplyRun[]): ChatMessage[] {
  if (runs.length === 0) return [...messages];
  const byRequest = new Map<string, ReplyRun[]>();
  for (const run of runs) byRequest.set(run.requestMessageUuid, [...(byRequest.get(run.requestMessageUuid) ?? []), run]);
  const withReasoning = new Set<string>();
  const result = messages.map((message) => {
    const request = message.replyToMessageId ?? message.messageUuid ?? message.id;
    const own = byRequest.get(request);
    if (!own) return message;
    if (message.presentation !== 'reasoning') return { ...message, replyRuns: own };
    withReasoning.add(request);
    return { ...message, replyRuns: own, status: replyRunsDisplayStatus(own) };
  });
  for (const [request, own] of byRequest) {
    if (withReasoning.has(request)) continue;
    const needsPlaceholder = own.some((run) => !isTerminalReplyRunStatus(run.status) || (run.durationMs ?? 0) > 0 || run.hasProcessDetails === true);
    if (!needsPlaceholder) continue;
    const first = own[0] as ReplyRun;
    result.push({
      id: `reply-run:${request}`,
      authorId: `agent:${first.targetAgentUuid}`,
      content: emptyDocument(),
      createdAt: runTime(first),
      presentation: 'reasoning',
      replyToMessageId: request,
      replyRuns: own,
      status: replyRunsDisplayStatus(own),
    });
  }
  return result;
}

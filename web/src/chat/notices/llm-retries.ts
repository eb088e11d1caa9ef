import type { ChatMessage } from '../messages/chat-message';
import { isTerminalReplyRunStatus, type ReplyRun } from '../reply-runs/reply-run';
import type { LlmRetryHistoryEntry, RuntimeNotice } from './runtime-notice-types';

type RetryNotice = Extract<RuntimeNotice, { kind: 'llm_retry' }>;

function retryOf(message: ChatMessage): RetryNotice | undefined {
  return message.runtimeNotice?.kind === 'llm_retry' ? message.runtimeNotice : undefined;
}

function withNotice(message: ChatMessage, notice: RetryNotice): ChatMessage {
  const copy: RetryNotice = { ...notice };
  const deadline = message.runtimeNotice?.expiresAtMs;
  if (deadline !== undefined) Object.defineProperty(copy, 'expiresAtMs', { value: deadline, enumerable: false, configurable: true, writable: true });
  return { ...message, runtimeNotice: copy };
}

export function dismissLlmRetryNotice(message: ChatMessage): ChatMessage {
  const notice = retryOf(message);
  if (!notice || notice.dismissed) return message;
  return { ...withNotice(message, { ...notice, dismissed: true }), status: 'sent' };
}

function timeOf(entry: { createdAt: string }): number {
  const ms = Date.parse(entry.createdAt);
  return Number.isFinite(ms) ? ms : 0;
}

/** Entries by event uuid (the first kept), ordered by sequence where both have one, else by time. */
export function unionRetryHistory(a: readonly LlmRetryHistoryEntry[] = [], b: readonly LlmRetryHistoryEntry[] = []): LlmRetryHistoryEntry[] {
  const byUuid = new Map<string, LlmRetryHistoryEntry>();
  for (const entry of [...a, ...b]) if (!byUuid.has(entry.eventUuid)) byUuid.set(entry.eventUuid, entry);
  return [...byUuid.values()].sort((x, y) =>
    x.sequence !== undefined && y.sequence !== undefined ? x.sequence - y.sequence : timeOf(x) - timeOf(y),
  );
}

/** Two notices of one run: the same event keeps the known one, otherwise the newer one wins. */
export function mergeLlmRetryNotices(known: ChatMessage, incoming: ChatMessage): ChatMessage {
  const k = retryOf(known);
  const i = retryOf(incoming);
  if (!k || !i) return incoming;
  const history = unionRetryHistory(known.llmRetryHistory, incoming.llmRetryHistory);
  if (k.eventUuid === i.eventUuid) {
    let merged = i.dismissed ? dismissLlmRetryNotice(known) : known;
    if (known.runtimeNotice?.expiresAtMs === undefined && incoming.runtimeNotice?.expiresAtMs !== undefined) {
      merged = { ...merged, runtimeNotice: { ...(merged.runtimeNotice as RetryNotice) } };
      Object.defineProperty(merged.runtimeNotice, 'expiresAtMs', { value: incoming.runtimeNotice.expiresAtMs, enumerable: false, configurable: true, writable: true });
    }
    return { ...merged, llmRetryHistory: history };
  }
  const incomingWins =
    k.sequence !== undefined && i.sequence !== undefined ? i.sequence >= k.sequence : incoming.createdAt.getTime() >= known.createdAt.getTime();
  return { ...(incomingWins ? incoming : known), llmRetryHistory: history };
}

/**
 * Dismisses the open retry notices of a request (and author, when given), except those whose run
 * is still known to be working.
 */
export function dismissRequestRetries(messages: readonly ChatMessage[], request: { requestId?: string; authorId?: string; runs?: readonly ReplyRun[] }): ChatMessage[] {
  return messages.map((message) => {
    const notice = retryOf(message);
    if (!notice || notice.dismissed) return message;
    if (request.authorId !== undefined && message.authorId !== request.authorId) return message;
    if (request.requestId !== undefined && message.replyToMessageId !== request.requestId) return message;
    const run = request.runs?.find((known) => known.id === notice.replyRunId);
    if (run && !isTerminalReplyRunStatus(run.status)) return message;
    return dismissLlmRetryNotice(message);
  });
}

/** Reasoning messages gain the retry history of their runs; settled retries are dismissed. */
export function reconcileLlmRetries(messages: readonly ChatMessage[]): readonly ChatMessage[] {
  const notices = messages.filter((message) => retryOf(message) !== undefined);
  if (notices.length === 0) return messages;
  const runs = new Map<string, ReplyRun>();
  for (const message of messages) for (const run of message.replyRuns ?? []) runs.set(run.id, run);
  let changed = false;
  const next = messages.map((message) => {
    if (message.presentation === 'reasoning' && message.replyRuns?.length) {
      const runIds = new Set(message.replyRuns.map((run) => run.id));
      const entries = notices.flatMap((notice) => (notice.llmRetryHistory ?? []).filter((entry) => runIds.has(entry.replyRunId)));
      const known = new Set((message.llmRetryHistory ?? []).map((entry) => entry.eventUuid));
      if (entries.some((entry) => !known.has(entry.eventUuid))) {
        changed = true;
        return { ...message, llmRetryHistory: unionRetryHistory(message.llmRetryHistory, entries) };
      }
      return message;
    }
    const notice = retryOf(message);
    if (!notice || notice.dismissed) return message;
    const run = runs.get(notice.replyRunId);
    const settled = run
      ? isTerminalReplyRunStatus(run.status)
      : messages.some(
          (other) =>
            other.authorId === message.authorId &&
            other.replyToMessageId === message.replyToMessageId &&
            ((other.presentation === 'summary' && other.status !== 'streaming') ||
              (other.presentation === 'reasoning' && (other.status === 'failed' || other.status === 'cancelled'))),
        );
    if (!settled) return message;
    changed = true;
    return dismissLlmRetryNotice(message);
  });
  return changed ? next : messages;
}

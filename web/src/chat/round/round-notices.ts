import type { ChatMessage } from '../messages/chat-message';
import { dismissRequestRetries, mergeLlmRetryNotices } from '../notices/llm-retries';
import {
  completeHistoryCompactionNotice,
  historyCompactionMessage,
  llmRetryMessage,
  type HistoryCompaction,
  type LlmRetryEvent,
  type RuntimeNoticeRegistry,
} from '../notices/runtime-notices';
import type { ReplyRun } from '../reply-runs/reply-run';

/**
 * The runtime notices one round shows, kept so that the round's end can settle them: running
 * history compactions are completed and model-retry notices dismissed.
 */
export class RoundNotices {
  readonly #compactions = new Map<string, ChatMessage>();
  readonly #retries = new Map<string, ChatMessage>();

  constructor(private readonly registry: RuntimeNoticeRegistry) {}

  compaction(compaction: HistoryCompaction): ChatMessage {
    const notice = this.registry.project(historyCompactionMessage(compaction, 'live'));
    this.#compactions.set(notice.id, notice);
    return notice;
  }

  /** The run's retry notice with this retry merged in (one notice per run, its history growing). */
  retry(retry: LlmRetryEvent): ChatMessage {
    const incoming = this.registry.project(llmRetryMessage(retry));
    const known = this.#retries.get(incoming.id);
    const notice = known ? mergeLlmRetryNotices(known, incoming) : incoming;
    this.#retries.set(notice.id, notice);
    return notice;
  }

  /** The notices the round's end changes; a retry of a run still known to work stays open. */
  settle(requestUuid: string, runs: readonly ReplyRun[]): ChatMessage[] {
    const changed: ChatMessage[] = [];
    for (const notice of this.#compactions.values()) {
      const completed = completeHistoryCompactionNotice(notice);
      if (completed !== notice) changed.push(completed);
    }
    const retries = [...this.#retries.values()];
    dismissRequestRetries(retries, { requestId: requestUuid, runs }).forEach((notice, index) => {
      if (notice !== retries[index]) changed.push(notice);
    });
    this.#compactions.clear();
    this.#retries.clear();
    return changed;
  }
}

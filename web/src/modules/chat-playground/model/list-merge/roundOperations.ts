import {
  completeHistoryCompactionNotice,
  dismissRequestRetries,
  mergePreSearchPlans,
  mergeReplyRuns,
  type ChatMessage,
  type ChatMessageStatus,
} from '../../../../chat';
import { appendMessages } from './appendMessages';
import { hasVisiblePayload, runsCarryDetails } from './message-keys';

/** The user's own message goes in once: a copy already confirmed under its uuid wins. */
export function addOptimisticUserMessage(list: readonly ChatMessage[], message: ChatMessage): readonly ChatMessage[] {
  const uuid = message.messageUuid;
  if (uuid && list.some((entry) => entry.authorId === message.authorId && (entry.messageUuid === uuid || entry.id === uuid))) return list;
  return appendMessages(list, [message], { collapseEquivalentCurrentAuthorMessages: true, currentAuthorId: message.authorId });
}

/** Replaces the message with `id` by `next`, removing any other copy of the new id. */
export function replaceMessageById(list: readonly ChatMessage[], id: string, next: ChatMessage): readonly ChatMessage[] {
  const index = list.findIndex((message) => message.id === id);
  if (index < 0) return list;
  return list.flatMap((message, position) => (position === index ? [next] : message.id === next.id ? [] : [message]));
}

/** When a round ends: its compaction notices are done and its author's ended retries dismissed. */
export function sealRoundNotices(list: readonly ChatMessage[], requestId: string, authorId?: string): readonly ChatMessage[] {
  const runs = list.flatMap((message) => (message.replyToMessageId === requestId ? (message.replyRuns ?? []) : []));
  const compacted = list.map((message) =>
    message.replyToMessageId === requestId && message.runtimeNotice?.kind === 'history_compaction' ? completeHistoryCompactionNotice(message) : message,
  );
  return dismissRequestRetries(compacted, { requestId, ...(authorId ? { authorId } : {}), runs });
}

/** A reasoning message with nothing to draw yet is kept aside rather than shown. */
export function isDeferredReasoning(message: ChatMessage): boolean {
  if (message.presentation !== 'reasoning') return false;
  if (message.status !== 'streaming' && message.status !== 'sent' && message.status !== undefined) return false;
  return !hasVisiblePayload(message) && !(message.replyRuns?.length);
}

/** Reasoning held aside until it has something to show, under its id and its reply target. */
export class DeferredReasoning {
  readonly #byKey = new Map<string, ChatMessage>();

  static keysOf(message: ChatMessage): string[] {
    const keys = [`id:${message.id}`];
    if (message.replyToMessageId) keys.push(`reply:${message.authorId}\u0000${message.replyToMessageId}`);
    return keys;
  }

  /** Holds a deferred message, or clears its keys when the message is no longer deferred. */
  observe(message: ChatMessage): boolean {
    const deferred = isDeferredReasoning(message);
    for (const key of DeferredReasoning.keysOf(message)) {
      if (deferred) this.#byKey.set(key, message);
      else this.#byKey.delete(key);
    }
    return deferred;
  }

  /** Holds a message the list did not take yet, whatever it carries. */
  hold(message: ChatMessage): void {
    for (const key of DeferredReasoning.keysOf(message)) this.#byKey.set(key, message);
  }

  find(id: string): ChatMessage | undefined {
    return this.#byKey.get(`id:${id}`);
  }

  findForRequest(authorId: string, requestId: string): ChatMessage | undefined {
    return this.#byKey.get(`reply:${authorId}\u0000${requestId}`);
  }

  forget(message: ChatMessage): void {
    for (const key of DeferredReasoning.keysOf(message)) this.#byKey.delete(key);
  }

  clear(): void {
    this.#byKey.clear();
  }
}

export interface ReasoningUpdate {
  id: string;
  content?: ChatMessage['content'];
  patch?: Partial<ChatMessage>;
}

function applyUpdate(message: ChatMessage, update: ReasoningUpdate, status: ChatMessageStatus): ChatMessage {
  const patch = update.patch ?? {};
  const plans = (patch.preSearchPlans ?? []).reduce((list, plan) => mergePreSearchPlans(list, plan), message.preSearchPlans ?? []);
  const runs = mergeReplyRuns(message.replyRuns ?? [], patch.replyRuns ?? []);
  return {
    ...message,
    ...patch,
    ...(update.content ? { content: update.content } : {}),
    ...(plans.length > 0 ? { preSearchPlans: plans } : {}),
    ...(runs.length > 0 ? { replyRuns: runs } : {}),
    presentation: 'reasoning',
    status,
  };
}

function upsertReasoning(
  list: readonly ChatMessage[],
  update: ReasoningUpdate,
  status: ChatMessageStatus,
  deferred: DeferredReasoning | undefined,
): { list: readonly ChatMessage[]; message?: ChatMessage } {
  const index = list.findIndex((message) => message.id === update.id);
  if (index >= 0) {
    const message = applyUpdate(list[index] as ChatMessage, update, status);
    return { list: list.map((entry, position) => (position === index ? message : entry)), message };
  }
  const held = deferred?.find(update.id);
  if (!held) return { list };
  const message = applyUpdate(held, update, status);
  if (!hasVisiblePayload(message)) return { list };
  deferred?.forget(held);
  return { list: [...list, message], message };
}

export function updateReasoning(list: readonly ChatMessage[], update: ReasoningUpdate, deferred?: DeferredReasoning): readonly ChatMessage[] {
  return upsertReasoning(list, update, update.patch?.status ?? 'streaming', deferred).list;
}

/** Seals the live reasoning message; one that ends with nothing to show and no run details goes away. */
export function terminalReasoning(
  list: readonly ChatMessage[],
  update: ReasoningUpdate,
  status: 'sent' | 'failed' | 'cancelled',
  deferred?: DeferredReasoning,
): readonly ChatMessage[] {
  const { list: next, message } = upsertReasoning(list, update, status, deferred);
  if (!message || hasVisiblePayload(message) || runsCarryDetails(message)) return next;
  return next.filter((entry) => entry.id !== message.id);
}

/** A summary arrived: the empty reasoning placeholder of its request has nothing left to say. */
export function removeEmptyPlaceholder(list: readonly ChatMessage[], summary: ChatMessage, deferred?: DeferredReasoning): readonly ChatMessage[] {
  const request = summary.replyToMessageId;
  if (!request || summary.planRuntime) return list;
  const summaryRuns = new Set((summary.replyRuns ?? []).map((run) => run.id));
  const author = summary.authorId;
  const held = deferred?.findForRequest(author, request);
  if (held) deferred?.forget(held);
  const next = list.filter((message) => {
    if (message.presentation !== 'reasoning' || message.replyToMessageId !== request) return true;
    if (hasVisiblePayload(message)) return true;
    const outside = (message.replyRuns ?? []).filter((run) => !summaryRuns.has(run.id));
    return outside.some((run) => run.hasProcessDetails === true || (run.durationMs ?? 0) > 0);
  });
  return next.length === list.length ? list : next;
}

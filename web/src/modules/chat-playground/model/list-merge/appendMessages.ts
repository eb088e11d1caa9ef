import {
  foldBuilderReasoning,
  mergeLlmRetryNotices,
  mergePreSearchPlans,
  reconcileLlmRetries,
  reconcilePlanRevisions,
  runtimeEventOfMessage,
  type ChatMessage,
} from '../../../../chat';
import { mergeProcessMessages } from './mergeProcessMessages';
import {
  equivalenceKeyOf,
  identityKeyOf,
  isLocalOptimisticMessage,
  isReasoning,
  isTerminalStatus,
  processKeysOf,
} from './message-keys';
import { MessageIndex } from './messageIndex';

export interface AppendOptions {
  collapseEquivalentCurrentAuthorMessages?: boolean;
  collapseEquivalentProcessMessages?: boolean;
  currentAuthorId?: string;
  isEquivalentCurrentAuthorMessageCandidate?: (message: ChatMessage) => boolean;
  preferIncomingProcessMessageIdentity?: boolean;
}

function isSummary(message: ChatMessage): boolean {
  return message.presentation === 'summary';
}

/** A finished summary must not be overwritten by a version that lost its answer. */
function keepsCompletedSummary(existing: ChatMessage, incoming: ChatMessage): boolean {
  if (!isSummary(existing) || existing.status === 'streaming') return false;
  if (!isSummary(incoming)) return !incoming.replyToMessageId && !(incoming.replyRuns?.length);
  return incoming.content.nodes.length === 0 && existing.content.nodes.length > 0;
}

function mergeRuntimeNotices(existing: ChatMessage, incoming: ChatMessage): ChatMessage | undefined {
  const known = existing.runtimeNotice;
  const next = incoming.runtimeNotice;
  if (!known || !next || known.kind !== next.kind) return undefined;
  if (next.kind === 'llm_retry') return mergeLlmRetryNotices(existing, incoming);
  if (known.expiresAtMs === undefined || !Number.isFinite(known.expiresAtMs)) return undefined;
  if (next.kind !== 'history_compaction') return existing;
  const notice = { ...next };
  Object.defineProperty(notice, 'expiresAtMs', { value: known.expiresAtMs, enumerable: false, configurable: true, writable: true });
  return { ...incoming, runtimeNotice: notice };
}

function sharesProcessKey(a: ChatMessage, b: ChatMessage): boolean {
  const keys = new Set(processKeysOf(a));
  return processKeysOf(b).some((key) => keys.has(key));
}

function mergeFound(existing: ChatMessage, incoming: ChatMessage): ChatMessage {
  const identity = identityKeyOf(incoming);
  if (identity !== undefined && identity === identityKeyOf(existing)) {
    const merged = { ...existing, ...incoming };
    if (incoming.id === incoming.messageUuid && existing.id !== existing.messageUuid) merged.id = existing.id;
    return merged;
  }
  const notice = mergeRuntimeNotices(existing, incoming);
  if (notice) return notice;
  if (keepsCompletedSummary(existing, incoming)) return existing;
  if (isReasoning(existing) && isReasoning(incoming) && sharesProcessKey(existing, incoming)) return mergeProcessMessages(existing, incoming);
  return incoming;
}

/** Merge of two equivalent process messages found through their process keys. */
function collapseProcess(existing: ChatMessage, incoming: ChatMessage, preferIncoming: boolean): ChatMessage {
  let merged: ChatMessage;
  if (isTerminalStatus(existing.status) && incoming.status === 'streaming') {
    const plans = (incoming.preSearchPlans ?? []).reduce((list, plan) => mergePreSearchPlans(list, plan), existing.preSearchPlans ?? []);
    merged = plans.length > 0 ? { ...existing, preSearchPlans: plans } : { ...existing };
  } else merged = mergeProcessMessages(existing, incoming);
  if (preferIncoming) {
    merged.id = incoming.id;
    if (incoming.messageUuid) merged.messageUuid = incoming.messageUuid;
    else delete merged.messageUuid;
  }
  return merged;
}

interface AppendOutcome {
  /** A process key of the message points at another position: duplicates must be folded. */
  collapse: boolean;
  /** Where the list changed, if it did. */
  position?: number | undefined;
}

function appendOne(index: MessageIndex, incoming: ChatMessage, options: AppendOptions): AppendOutcome {
  const found = index.byId(incoming.id) ?? index.byIdentity(identityKeyOf(incoming));
  if (found !== undefined) {
    const existing = index.messages[found] as ChatMessage;
    const merged = mergeFound(existing, incoming);
    if (merged !== existing) index.replace(found, merged);
    return { collapse: index.byProcessKeys(processKeysOf(incoming)).some((position) => position !== found), position: merged !== existing ? found : undefined };
  }
  if (options.collapseEquivalentProcessMessages) {
    const keys = processKeysOf(incoming);
    const [match] = keys.length > 0 ? index.byProcessKeys(keys) : [];
    if (match !== undefined) {
      const existing = index.messages[match] as ChatMessage;
      if (isReasoning(existing) && isReasoning(incoming) && existing.replyToMessageId && incoming.replyToMessageId) {
        index.replace(match, collapseProcess(existing, incoming, options.preferIncomingProcessMessageIdentity === true));
        return { collapse: false, position: match };
      }
      return { collapse: false };
    }
  }
  if (options.collapseEquivalentCurrentAuthorMessages && !isLocalOptimisticMessage(incoming)) {
    const candidates = index.localByEquivalence(equivalenceKeyOf(incoming));
    const target = candidates.find((position) => {
      const local = index.messages[position] as ChatMessage;
      return options.isEquivalentCurrentAuthorMessageCandidate ? options.isEquivalentCurrentAuthorMessageCandidate(local) : true;
    });
    if (target !== undefined) {
      index.replace(target, incoming);
      return { collapse: false, position: target };
    }
  }
  index.append(incoming);
  return { collapse: false, position: index.messages.length - 1 };
}

/** Folds reasoning messages that share a process key into the first of them. */
function collapseDuplicateProcesses(messages: readonly ChatMessage[]): ChatMessage[] {
  const firstByKey = new Map<string, number>();
  const result: ChatMessage[] = [];
  for (const message of messages) {
    const keys = processKeysOf(message);
    const target = keys.map((key) => firstByKey.get(key)).find((position) => position !== undefined);
    if (target === undefined) {
      for (const key of keys) firstByKey.set(key, result.length);
      result.push(message);
      continue;
    }
    const merged = mergeProcessMessages(result[target] as ChatMessage, message);
    result[target] = merged;
    for (const key of processKeysOf(merged)) if (!firstByKey.has(key)) firstByKey.set(key, target);
  }
  return result;
}

/** Each reasoning message of a request goes before the first earlier summary of that request. */
function placeReasoningBeforeSummaries(messages: readonly ChatMessage[]): readonly ChatMessage[] {
  const firstSummary = new Map<string, number>();
  let result: ChatMessage[] | undefined;
  for (let i = 0; i < messages.length; i += 1) {
    const list = result ?? messages;
    const message = list[i] as ChatMessage;
    const request = message.replyToMessageId;
    if (!request) continue;
    if (isSummary(message)) {
      if (!firstSummary.has(request)) firstSummary.set(request, i);
      continue;
    }
    if (!isReasoning(message)) continue;
    const target = firstSummary.get(request);
    if (target === undefined) continue;
    result ??= [...messages];
    result.splice(i, 1);
    result.splice(target, 0, message);
    for (const [key, position] of firstSummary) if (position >= target) firstSummary.set(key, position + 1);
  }
  return result ?? messages;
}

/** The list steps run after every append or prepend. */
export function finishMessageList(messages: readonly ChatMessage[]): readonly ChatMessage[] {
  const hasBuilders = messages.some((message) => isReasoning(message) && (message.subagents?.length ?? 0) > 0);
  const folded = hasBuilders ? foldBuilderReasoning(messages) : messages;
  const placed = placeReasoningBeforeSummaries(folded.length === messages.length ? messages : folded);
  return reconcileLlmRetries(reconcilePlanRevisions(placed));
}

/**
 * Each list this module hands out keeps its index, so the next merge into it starts from the
 * index instead of reading the whole list again. An index moves on to the list made from it.
 */
const indexes = new WeakMap<readonly ChatMessage[], MessageIndex>();

/**
 * The finishing steps for a merge that only replaced or appended messages: nothing to do
 * unless a changed message needs one of them; undefined asks for the full pass.
 */
function finishTouched(index: MessageIndex, touched: ReadonlySet<number>): readonly ChatMessage[] | undefined {
  for (const position of touched) {
    const message = index.messages[position] as ChatMessage;
    const request = message.replyToMessageId;
    if (isReasoning(message) && (message.subagents?.length ?? 0) > 0) return undefined;
    if (request && isReasoning(message) && index.hasSummaryBefore(request, position)) return undefined;
    if (request && isSummary(message) && index.hasReasoningAfter(request, position)) return undefined;
    // A plan question or answer settles revisions across the whole list; such messages are rare.
    if (runtimeEventOfMessage(message)) return undefined;
  }
  return index.retryNoticeCount > 0 ? reconcileLlmRetries(index.messages) : index.messages;
}

export function appendMessages(current: readonly ChatMessage[], incoming: readonly ChatMessage[], options: AppendOptions = {}): readonly ChatMessage[] {
  if (incoming.length === 0) return current;
  const kept = indexes.get(current);
  indexes.delete(current);
  const index = kept ?? new MessageIndex(current);
  if (kept) index.detach();
  let needsCollapse = false;
  const touched = new Set<number>();
  for (const message of incoming) {
    const outcome = appendOne(index, message, options);
    needsCollapse = outcome.collapse || needsCollapse;
    if (outcome.position !== undefined) touched.add(outcome.position);
  }
  if (touched.size === 0 && !needsCollapse) {
    indexes.set(current, index);
    return current;
  }
  const quick = needsCollapse ? undefined : finishTouched(index, touched);
  if (quick === index.messages) {
    indexes.set(quick, index);
    return quick;
  }
  return quick ?? finishMessageList(needsCollapse ? collapseDuplicateProcesses(index.messages) : index.messages);
}

/** Older messages in front of the list; those already present are left out. */
export function prependHistory(history: readonly ChatMessage[], current: readonly ChatMessage[]): readonly ChatMessage[] {
  if (history.length === 0) return finishMessageList(current);
  const known = new Set(current.map((message) => message.id));
  const older = history.filter((message) => !known.has(message.id));
  if (older.length === 0) return finishMessageList(current);
  return finishMessageList([...older, ...current]);
}

import type { ChatMessage } from '../../../../chat';
import { equivalenceKeyOf, identityKeyOf, isLocalOptimisticMessage, processKeysOf } from './message-keys';

function addTo(map: Map<string, number[]>, key: string, index: number): void {
  const list = map.get(key);
  if (list) list.push(index);
  else map.set(key, [index]);
}

function removeFrom(map: Map<string, number[]>, key: string, index: number): void {
  const list = map.get(key);
  if (!list) return;
  const at = list.indexOf(index);
  if (at >= 0) list.splice(at, 1);
  if (list.length === 0) map.delete(key);
}

/** Everything the index files a message under. */
interface IndexKeys {
  id: string;
  identity: string | undefined;
  process: readonly string[];
  equivalence: string | undefined;
  summaryOf: string | undefined;
  reasoningOf: string | undefined;
  retry: boolean;
}

function keysOf(message: ChatMessage): IndexKeys {
  const request = message.replyToMessageId || undefined;
  return {
    id: message.id,
    identity: identityKeyOf(message),
    process: processKeysOf(message),
    equivalence: isLocalOptimisticMessage(message) ? equivalenceKeyOf(message) : undefined,
    summaryOf: message.presentation === 'summary' ? request : undefined,
    reasoningOf: message.presentation === 'reasoning' ? request : undefined,
    retry: message.runtimeNotice?.kind === 'llm_retry',
  };
}

function sameKeys(a: IndexKeys, b: IndexKeys): boolean {
  return (
    a.id === b.id &&
    a.identity === b.identity &&
    a.equivalence === b.equivalence &&
    a.summaryOf === b.summaryOf &&
    a.reasoningOf === b.reasoningOf &&
    a.retry === b.retry &&
    a.process.length === b.process.length &&
    a.process.every((key, at) => key === b.process[at])
  );
}

/**
 * Positions of a message list by id, identity, process and equivalence key. Built once per merge
 * and kept in step with every replacement or append, so a merge of one message costs a few map
 * operations however long the list is; a new version of a message filed under the same keys (a
 * streamed answer growing) touches no map at all. The list is copied on its first change only: a
 * merge that changes nothing hands back the list it was given, and one that appends copies once.
 */
export class MessageIndex {
  #messages: ChatMessage[];
  /** Whether `#messages` is this index's own copy, not a list already handed out. */
  #owned = false;
  readonly #byId = new Map<string, number>();
  readonly #byIdentity = new Map<string, number>();
  readonly #byProcess = new Map<string, number[]>();
  readonly #localByEquivalence = new Map<string, number[]>();
  readonly #summariesByRequest = new Map<string, number[]>();
  readonly #reasoningByRequest = new Map<string, number[]>();
  #retryNotices = 0;

  constructor(messages: readonly ChatMessage[]) {
    this.#messages = messages as ChatMessage[];
    messages.forEach((message, index) => this.#add(keysOf(message), index));
  }

  get messages(): readonly ChatMessage[] {
    return this.#messages;
  }

  /** The list is being handed out: the next change goes to a copy, so the list given out stays untouched. */
  detach(): void {
    this.#owned = false;
  }

  get retryNoticeCount(): number {
    return this.#retryNotices;
  }

  /** Whether a summary of `request` stands before `position`. */
  hasSummaryBefore(request: string, position: number): boolean {
    return (this.#summariesByRequest.get(request) ?? []).some((index) => index < position);
  }

  /** Whether a reasoning message of `request` stands after `position`. */
  hasReasoningAfter(request: string, position: number): boolean {
    return (this.#reasoningByRequest.get(request) ?? []).some((index) => index > position);
  }

  #add(keys: IndexKeys, index: number): void {
    if (!this.#byId.has(keys.id)) this.#byId.set(keys.id, index);
    if (keys.identity !== undefined && !this.#byIdentity.has(keys.identity)) this.#byIdentity.set(keys.identity, index);
    for (const key of keys.process) addTo(this.#byProcess, key, index);
    if (keys.equivalence !== undefined) addTo(this.#localByEquivalence, keys.equivalence, index);
    if (keys.summaryOf) addTo(this.#summariesByRequest, keys.summaryOf, index);
    if (keys.reasoningOf) addTo(this.#reasoningByRequest, keys.reasoningOf, index);
    if (keys.retry) this.#retryNotices += 1;
  }

  #remove(keys: IndexKeys, index: number): void {
    if (this.#byId.get(keys.id) === index) this.#byId.delete(keys.id);
    if (keys.identity !== undefined && this.#byIdentity.get(keys.identity) === index) this.#byIdentity.delete(keys.identity);
    for (const key of keys.process) removeFrom(this.#byProcess, key, index);
    if (keys.equivalence !== undefined) removeFrom(this.#localByEquivalence, keys.equivalence, index);
    if (keys.summaryOf) removeFrom(this.#summariesByRequest, keys.summaryOf, index);
    if (keys.reasoningOf) removeFrom(this.#reasoningByRequest, keys.reasoningOf, index);
    if (keys.retry) this.#retryNotices -= 1;
  }

  byId(id: string): number | undefined {
    return this.#byId.get(id);
  }

  byIdentity(key: string | undefined): number | undefined {
    return key === undefined ? undefined : this.#byIdentity.get(key);
  }

  /** Positions holding any of the keys, in list order, without repeats. */
  byProcessKeys(keys: readonly string[]): number[] {
    const found = new Set<number>();
    for (const key of keys) for (const index of this.#byProcess.get(key) ?? []) found.add(index);
    return [...found].sort((a, b) => a - b);
  }

  localByEquivalence(key: string | undefined): readonly number[] {
    return key === undefined ? [] : (this.#localByEquivalence.get(key) ?? []);
  }

  replace(index: number, message: ChatMessage): void {
    const old = this.#messages[index];
    const keys = keysOf(message);
    const before = old && keysOf(old);
    const refile = !before || !sameKeys(before, keys);
    if (before && refile) this.#remove(before, index);
    if (!this.#owned) {
      this.#messages = this.#messages.slice();
      this.#owned = true;
    }
    this.#messages[index] = message;
    if (refile) this.#add(keys, index);
  }

  append(message: ChatMessage): void {
    if (this.#owned) this.#messages.push(message);
    else {
      // One copy at the new length, instead of a copy that the push then grows again.
      this.#messages = this.#messages.concat([message]);
      this.#owned = true;
    }
    this.#add(keysOf(message), this.#messages.length - 1);
  }
}

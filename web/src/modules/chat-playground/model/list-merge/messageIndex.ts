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

/**
 * Positions of a message list by id, identity, process and equivalence key. Built once per merge
 * and kept in step with every replacement or append, so a merge of one message costs a few map
 * operations however long the list is.
 */
export class MessageIndex {
  readonly messages: ChatMessage[];
  readonly #byId = new Map<string, number>();
  readonly #byIdentity = new Map<string, number>();
  readonly #byProcess = new Map<string, number[]>();
  readonly #localByEquivalence = new Map<string, number[]>();
  readonly #summariesByRequest = new Map<string, number[]>();
  readonly #reasoningByRequest = new Map<string, number[]>();
  #retryNotices = 0;

  constructor(messages: readonly ChatMessage[]) {
    this.messages = [...messages];
    this.messages.forEach((message, index) => this.#add(message, index));
  }

  /** The same index over a copy of its list, so the list handed out before stays untouched. */
  detach(): void {
    (this as { messages: ChatMessage[] }).messages = [...this.messages];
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

  #add(message: ChatMessage, index: number): void {
    if (!this.#byId.has(message.id)) this.#byId.set(message.id, index);
    const identity = identityKeyOf(message);
    if (identity !== undefined && !this.#byIdentity.has(identity)) this.#byIdentity.set(identity, index);
    for (const key of processKeysOf(message)) addTo(this.#byProcess, key, index);
    if (isLocalOptimisticMessage(message)) {
      const key = equivalenceKeyOf(message);
      if (key !== undefined) addTo(this.#localByEquivalence, key, index);
    }
    const request = message.replyToMessageId;
    if (request && message.presentation === 'summary') addTo(this.#summariesByRequest, request, index);
    if (request && message.presentation === 'reasoning') addTo(this.#reasoningByRequest, request, index);
    if (message.runtimeNotice?.kind === 'llm_retry') this.#retryNotices += 1;
  }

  #remove(message: ChatMessage, index: number): void {
    if (this.#byId.get(message.id) === index) this.#byId.delete(message.id);
    const identity = identityKeyOf(message);
    if (identity !== undefined && this.#byIdentity.get(identity) === index) this.#byIdentity.delete(identity);
    for (const key of processKeysOf(message)) removeFrom(this.#byProcess, key, index);
    if (isLocalOptimisticMessage(message)) {
      const key = equivalenceKeyOf(message);
      if (key !== undefined) removeFrom(this.#localByEquivalence, key, index);
    }
    const request = message.replyToMessageId;
    if (request && message.presentation === 'summary') removeFrom(this.#summariesByRequest, request, index);
    if (request && message.presentation === 'reasoning') removeFrom(this.#reasoningByRequest, request, index);
    if (message.runtimeNotice?.kind === 'llm_retry') this.#retryNotices -= 1;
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
    const old = this.messages[index];
    if (old) this.#remove(old, index);
    this.messages[index] = message;
    this.#add(message, index);
  }

  append(message: ChatMessage): void {
    this.messages.push(message);
    this.#add(message, this.messages.length - 1);
  }
}

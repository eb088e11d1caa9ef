import type { ChatMessage } from '../../../../chat';

export const REASONING_DETAILS_SESSION_LIMIT = 20;
export const REASONING_DETAILS_PER_SESSION = 20;
export const REASONING_DETAILS_TOTAL = 100;

export type ReasoningDetailsProvenance = 'live' | 'reply-run-events';

export interface ReasoningDetailsEntry {
  messages: readonly ChatMessage[];
  provenance: ReasoningDetailsProvenance;
  replyRunId: string;
  sessionUuid: string;
}

export interface ReasoningDetailsCache {
  collapsedReasoningKeysBySession: Map<string, Set<string>>;
  /** Key: session uuid, NUL, reply run id. Insertion order is age: newest last. */
  details: Map<string, ReasoningDetailsEntry>;
  inflightDetails: Map<string, Promise<boolean>>;
  /** Session uuids, newest last. */
  sessionLru: string[];
}

export function createReasoningDetailsCache(): ReasoningDetailsCache {
  return { collapsedReasoningKeysBySession: new Map(), details: new Map(), inflightDetails: new Map(), sessionLru: [] };
}

export function reasoningDetailsKey(sessionUuid: string, replyRunId: string): string {
  return `${sessionUuid}\u0000${replyRunId}`;
}

function forgetSession(cache: ReasoningDetailsCache, sessionUuid: string): void {
  cache.collapsedReasoningKeysBySession.delete(sessionUuid);
  const prefix = `${sessionUuid}\u0000`;
  for (const key of [...cache.details.keys()]) if (key.startsWith(prefix)) cache.details.delete(key);
  for (const key of [...cache.inflightDetails.keys()]) if (key.startsWith(prefix)) cache.inflightDetails.delete(key);
}

export function touchReasoningSession(cache: ReasoningDetailsCache, sessionUuid: string): void {
  const at = cache.sessionLru.indexOf(sessionUuid);
  if (at >= 0) cache.sessionLru.splice(at, 1);
  cache.sessionLru.push(sessionUuid);
  while (cache.sessionLru.length > REASONING_DETAILS_SESSION_LIMIT) {
    const evicted = cache.sessionLru.shift();
    if (evicted !== undefined) forgetSession(cache, evicted);
  }
}

function sameMessages(a: readonly ChatMessage[], b: readonly ChatMessage[]): boolean {
  return a.length === b.length && JSON.stringify(a) === JSON.stringify(b);
}

function trim(cache: ReasoningDetailsCache, sessionUuid: string): void {
  const prefix = `${sessionUuid}\u0000`;
  const own = [...cache.details.keys()].filter((key) => key.startsWith(prefix));
  for (const key of own.slice(0, Math.max(0, own.length - REASONING_DETAILS_PER_SESSION))) cache.details.delete(key);
  while (cache.details.size > REASONING_DETAILS_TOTAL) {
    const oldest = cache.details.keys().next().value;
    if (oldest === undefined) break;
    cache.details.delete(oldest);
  }
}

/** Stores what a collapsed reasoning card shows; details read from the run's events are never replaced by live ones. */
export function storeReasoningDetails(
  cache: ReasoningDetailsCache,
  sessionUuid: string,
  replyRunId: string,
  messages: readonly ChatMessage[],
  provenance: ReasoningDetailsProvenance,
): boolean {
  if (replyRunId.trim() === '' || messages.length === 0) return false;
  touchReasoningSession(cache, sessionUuid);
  const key = reasoningDetailsKey(sessionUuid, replyRunId);
  const known = cache.details.get(key);
  if (known?.provenance === 'reply-run-events' && provenance === 'live') return false;
  if (known && known.provenance === provenance && sameMessages(known.messages, messages)) return false;
  cache.details.delete(key);
  cache.details.set(key, { messages, provenance, replyRunId, sessionUuid });
  trim(cache, sessionUuid);
  return true;
}

export function getReasoningDetails(cache: ReasoningDetailsCache, sessionUuid: string, replyRunId: string): ReasoningDetailsEntry | undefined {
  const key = reasoningDetailsKey(sessionUuid, replyRunId);
  const entry = cache.details.get(key);
  if (!entry) return undefined;
  cache.details.delete(key);
  cache.details.set(key, entry);
  return entry;
}

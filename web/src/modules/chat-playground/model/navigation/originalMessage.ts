import type { ChatMessage } from '../../../../chat';
import { readIdOf } from '../read-state/readProgress';

export interface OriginalMessageRequest {
  messageId: string;
  /** Focus the agent's answer to that message rather than the message itself, when it is loaded. */
  preferAgentReply?: boolean;
}

function matches(message: ChatMessage, id: string): boolean {
  return message.id === id || message.messageUuid === id || message.anchorId === id;
}

/** The anchor id of the message a request names, when the list holds it. */
export function findOriginalMessage(messages: readonly ChatMessage[], request: OriginalMessageRequest): string | undefined {
  const original = messages.find((message) => matches(message, request.messageId));
  if (!original) return undefined;
  if (request.preferAgentReply) {
    const keys = new Set([original.id, original.messageUuid].filter((key): key is string => Boolean(key)));
    const reply = messages.find((message) => message.replyToMessageId !== undefined && keys.has(message.replyToMessageId) && message.authorId.startsWith('agent:') && message.presentation !== 'reasoning');
    if (reply) return readIdOf(reply);
  }
  return readIdOf(original);
}

export type OriginalSearchResult = { kind: 'found'; anchorId: string } | { kind: 'unavailable' } | { kind: 'failed' };

export interface OlderPage {
  messages: readonly ChatMessage[];
  hasMore: boolean;
  beforeId: string | undefined;
}

/**
 * Looks for the original in the list, then in older pages one at a time until it turns up or history
 * ends. A cursor seen before ends the search: a service that hands out the same page again never loops it.
 */
export async function searchOriginalMessage(input: {
  request: OriginalMessageRequest;
  messages: readonly ChatMessage[];
  hasMore: boolean;
  beforeId: string | undefined;
  loadOlder: () => Promise<OlderPage>;
  isCurrent?: () => boolean;
}): Promise<OriginalSearchResult | undefined> {
  let messages = input.messages;
  let hasMore = input.hasMore;
  let cursor = input.beforeId;
  const seen = new Set<string>();
  for (;;) {
    const anchorId = findOriginalMessage(messages, input.request);
    if (anchorId) return { kind: 'found', anchorId };
    if (!hasMore || !cursor || seen.has(cursor)) return { kind: 'unavailable' };
    seen.add(cursor);
    let page: OlderPage;
    try {
      page = await input.loadOlder();
    } catch {
      return input.isCurrent?.() === false ? undefined : { kind: 'failed' };
    }
    if (input.isCurrent?.() === false) return undefined;
    messages = page.messages;
    hasMore = page.hasMore;
    cursor = page.beforeId;
  }
}

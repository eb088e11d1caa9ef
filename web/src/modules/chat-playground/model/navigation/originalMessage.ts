import type { ChatMessage } from '../../../../chat';
import { readIdOf } from '../read-state/readProgress';
import { searchOlderPages, type OlderPage } from './olderPageSearch';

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

/** Looks for the original in the list, then in older pages until it turns up or history ends. */
export async function searchOriginalMessage(input: {
  request: OriginalMessageRequest;
  messages: readonly ChatMessage[];
  hasMore: boolean;
  beforeId: string | undefined;
  loadOlder: () => Promise<OlderPage | undefined>;
  isCurrent?: () => boolean;
}): Promise<OriginalSearchResult | undefined> {
  const result = await searchOlderPages({ ...input, find: (messages) => findOriginalMessage(messages, input.request) });
  return result?.kind === 'found' ? { kind: 'found', anchorId: result.match } : result;
}

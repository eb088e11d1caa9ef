import type { ChatMessage } from '../../../../chat';

/**
 * The message a reply preview stands for. Agents' answers get none, except one posted on behalf of
 * an earlier request (a bot's task report), which the host names through `aliases`.
 */
export function replyTargetOf(message: Pick<ChatMessage, 'messageUuid' | 'replyToMessageId' | 'presentation'>, isAgentAuthor: boolean, aliases: Readonly<Record<string, string>> | undefined): string | undefined {
  if (message.presentation === 'reasoning') return undefined;
  const alias = message.messageUuid && aliases && Object.hasOwn(aliases, message.messageUuid) ? aliases[message.messageUuid] : undefined;
  if (alias) return alias;
  return isAgentAuthor ? undefined : message.replyToMessageId;
}

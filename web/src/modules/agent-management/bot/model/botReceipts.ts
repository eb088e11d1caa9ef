import type { ChatMessage } from '../../../../chat';
import type { BotTask } from './botRecords';

type ListedMessage = Pick<ChatMessage, 'id' | 'authorId' | 'replyToMessageId' | 'status' | 'presentation'>;

function isFinishedAnswer(message: ListedMessage, agentAuthorId: string): boolean {
  if (message.authorId !== agentAuthorId || !message.replyToMessageId) return false;
  if (message.presentation === 'reasoning' || message.presentation === 'divider') return false;
  return (message.status ?? 'sent') === 'sent';
}

/**
 * The tasks whose receipts stand under this message: only under the bot's first finished answer to
 * a message that started tasks, so each task is announced once, where the bot took it on.
 */
export function botTaskReceipts(message: ListedMessage, messages: readonly ListedMessage[], agentUuid: string, tasks: readonly BotTask[]): BotTask[] {
  const author = `agent:${agentUuid}`;
  if (!isFinishedAnswer(message, author)) return [];
  const request = message.replyToMessageId;
  const started = tasks.filter((task) => task.source_main_message_uuid !== '' && task.source_main_message_uuid === request);
  if (started.length === 0) return [];
  const first = messages.find((entry) => entry.replyToMessageId === request && isFinishedAnswer(entry, author));
  return first?.id === message.id ? started : [];
}

/** Each task's report in the shared conversation answers the message that started the task. */
export function botReplyContextAliases(tasks: readonly BotTask[]): Record<string, string> {
  const aliases: Record<string, string> = {};
  for (const task of tasks) {
    const report = task.report_message_uuid.trim();
    const source = task.source_main_message_uuid.trim();
    if (report !== '' && report !== 'discarded' && source !== '') aliases[report] = source;
  }
  return aliases;
}

import { documentOf, paragraph, type ChatMessage } from '../../../chat';

export const TASK_CLOSE_AUTHOR = 'system:task-close';
export const LOCAL_TASK_CLOSE_PREFIX = 'chat-stream-local-task-close';

export function localTaskCloseDividerId(sessionUuid: string): string {
  return `${LOCAL_TASK_CLOSE_PREFIX}-divider-${sessionUuid.replace(/[^A-Za-z0-9_-]/g, '_')}`;
}

export function isTaskCloseDivider(message: ChatMessage): boolean {
  return message.authorId === TASK_CLOSE_AUTHOR && message.presentation === 'divider';
}

function isLocalDivider(message: ChatMessage): boolean {
  return message.id.startsWith(`${LOCAL_TASK_CLOSE_PREFIX}-divider-`);
}

function summaryPosition(list: readonly ChatMessage[], divider: ChatMessage): number | undefined {
  const base = divider.id.replace(/-divider$/, '');
  const dividerIds = new Set([divider.id, divider.messageUuid].filter((id): id is string => !!id));
  const index = list.findIndex(
    (message) =>
      message.presentation === 'summary' &&
      (message.id === base || message.messageUuid === base || (message.replyToMessageId !== undefined && dividerIds.has(message.replyToMessageId))),
  );
  if (index < 0) return undefined;
  const request = (list[index] as ChatMessage).replyToMessageId;
  if (request) {
    const reasoning = list.findIndex((message, position) => position < index && message.presentation === 'reasoning' && message.replyToMessageId === request);
    if (reasoning >= 0) return reasoning;
  }
  return index;
}

function fallbackPosition(list: readonly ChatMessage[]): number {
  const local = list.findIndex(
    (message) =>
      message.id.startsWith(`${LOCAL_TASK_CLOSE_PREFIX}-reasoning-`) ||
      message.id.startsWith('close-summary-') ||
      message.messageUuid?.startsWith('close-summary-') === true ||
      message.replyToMessageId?.startsWith('close-summary-') === true,
  );
  if (local >= 0) return local;
  for (let i = list.length - 1; i >= 0; i -= 1) {
    const message = list[i] as ChatMessage;
    if (message.presentation === 'summary' && message.replyToMessageId?.startsWith('close-summary-')) return i;
  }
  return list.length;
}

/**
 * Keeps exactly one "Task completed" divider where the closing summary of the task begins: the
 * server's divider wins over the one this client made, and a missing one is created.
 */
export function placeTaskCloseDivider(list: readonly ChatMessage[], input: { sessionUuid: string; label: string; now?: Date }): ChatMessage[] {
  const dividers = list.filter(isTaskCloseDivider);
  const rest = list.filter((message) => !isTaskCloseDivider(message));
  const kept = dividers.find((divider) => !isLocalDivider(divider)) ?? dividers[0];
  const position = (kept ? summaryPosition(rest, kept) : undefined) ?? fallbackPosition(rest);
  const at = rest[position];
  const divider: ChatMessage = kept
    ? { ...kept, content: documentOf(paragraph(input.label)) }
    : {
        id: localTaskCloseDividerId(input.sessionUuid),
        messageUuid: localTaskCloseDividerId(input.sessionUuid),
        authorId: TASK_CLOSE_AUTHOR,
        content: documentOf(paragraph(input.label)),
        createdAt: at?.createdAt ?? input.now ?? new Date(),
        presentation: 'divider',
        status: 'sent',
      };
  return [...rest.slice(0, position), divider, ...rest.slice(position)];
}

export function withoutTaskCloseDividers(list: readonly ChatMessage[]): ChatMessage[] {
  return list.filter((message) => !isTaskCloseDivider(message));
}

import type { ChatMessage, ChatRoundOperation } from '../../../../chat';
import { appendMessages } from '../list-merge/appendMessages';
import {
  addOptimisticUserMessage,
  DeferredReasoning,
  removeEmptyPlaceholder,
  replaceMessageById,
  sealRoundNotices,
  terminalReasoning,
  updateReasoning,
} from '../list-merge/roundOperations';

export interface RoundApplied {
  list: readonly ChatMessage[];
  /** The round's answer is in, failed or was stopped. */
  settled: boolean;
}

const TERMINAL_STATUS = { 'complete-reasoning': 'sent', 'cancel-reasoning': 'cancelled', 'fail-reasoning': 'failed' } as const;

function isTaskCloseDivider(message: ChatMessage): boolean {
  return message.presentation === 'divider' && message.authorId === 'system:task-close';
}

/** How one operation of the page's round lands in its message list. */
export function applyRoundOperation(list: readonly ChatMessage[], operation: ChatRoundOperation, deferred: DeferredReasoning): RoundApplied {
  switch (operation.type) {
    case 'append-user':
      return { list: list.some((message) => message.id === operation.message.id) ? list : addOptimisticUserMessage(list, operation.message), settled: false };
    case 'fail-user':
      return {
        list: list.flatMap((message) => (message.id === operation.reasoningMessageId ? [] : message.id === operation.messageId ? [{ ...message, status: 'failed' as const }] : [message])),
        settled: true,
      };
    case 'sync-user':
      return { list: replaceMessageById(list, operation.messageId, operation.message), settled: false };
    case 'start-reasoning': {
      if (deferred.observe(operation.message)) return { list, settled: false };
      const next = appendMessages(list, [operation.message], { collapseEquivalentProcessMessages: true });
      // A placeholder the list leaves out (nothing to show yet) waits for its first update.
      if (!next.some((message) => message.id === operation.message.id)) deferred.hold(operation.message);
      return { list: next, settled: false };
    }
    case 'bind-request': {
      // The stream may have shown the request's run before the send was answered; from here the
      // round's own message tells that story.
      const next = list.filter((message) => !(message.presentation === 'reasoning' && message.replyToMessageId === operation.requestMessageId && message.id !== operation.messageId && message.status === 'streaming'));
      return { list: next.length === list.length ? list : next, settled: false };
    }
    case 'update-reasoning':
      return { list: updateReasoning(list, { id: operation.messageId, content: operation.content, patch: operation.patch }, deferred), settled: false };
    case 'complete-reasoning':
    case 'cancel-reasoning':
    case 'fail-reasoning': {
      const status = TERMINAL_STATUS[operation.type];
      let next = terminalReasoning(list, { id: operation.messageId, content: operation.content, patch: operation.patch }, status, deferred);
      const request = operation.patch.replyToMessageId;
      if (status !== 'sent' && request) next = sealRoundNotices(next, request, operation.patch.authorId);
      return { list: next, settled: status !== 'sent' };
    }
    case 'append-summary': {
      const summary = operation.message;
      let next = list;
      if (summary.replyToMessageId) next = sealRoundNotices(next, summary.replyToMessageId, summary.authorId);
      next = removeEmptyPlaceholder(next, summary, deferred);
      next = appendMessages(next, [summary], { collapseEquivalentProcessMessages: true });
      // The task-close divider follows the summary that closed the task.
      if (operation.dividerMessage) next = [...next.filter((message) => !isTaskCloseDivider(message)), operation.dividerMessage];
      return { list: next, settled: true };
    }
    case 'upsert-runtime-notice':
      return { list: appendMessages(list, [operation.message]), settled: false };
    default:
      return { list, settled: false };
  }
}

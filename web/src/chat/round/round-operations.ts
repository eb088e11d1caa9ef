import type { ChatMessage } from '../messages/chat-message';
import type { ContentDocument } from '../messages/content-document';

export type ReasoningPatch = Partial<ChatMessage>;

export type ReasoningOperationType = 'update-reasoning' | 'complete-reasoning' | 'cancel-reasoning' | 'fail-reasoning';

/** What a round tells the page; the page decides how each lands in its message list. */
export type ChatRoundOperation =
  | { type: 'append-user'; message: ChatMessage }
  | { type: 'fail-user'; messageId: string; reasoningMessageId: string }
  | { type: 'sync-user'; message: ChatMessage; messageId: string }
  | { type: 'start-reasoning'; message: ChatMessage }
  | { type: 'bind-request'; messageId: string; requestMessageId: string }
  | { type: ReasoningOperationType; content: ContentDocument; messageId: string; patch: ReasoningPatch }
  | { type: 'append-summary'; message: ChatMessage; dividerMessage?: ChatMessage }
  | { type: 'upsert-runtime-notice'; message: ChatMessage };

export function isTerminalRoundOperation(operation: ChatRoundOperation): boolean {
  return operation.type === 'complete-reasoning' || operation.type === 'cancel-reasoning' || operation.type === 'fail-reasoning' || operation.type === 'fail-user';
}

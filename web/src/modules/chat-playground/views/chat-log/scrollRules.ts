import type { ChatMessage } from '../../../../chat';
import { documentPlainText } from '../../model/list-merge/message-text';

export const NEAR_TOP_PX = 72;
export const LONG_SUMMARY_VIEWPORT_SHARE = 0.45;
export const LONG_SUMMARY_TOP_GAP_PX = 16;

/** Whether a summary that just arrived at the bottom is too long to show by its end. */
export function isLongSummary(message: ChatMessage, heightPx: number | undefined, viewportHeight: number): boolean {
  if (heightPx !== undefined && heightPx > 0) return heightPx > viewportHeight * LONG_SUMMARY_VIEWPORT_SHARE;
  const text = documentPlainText(message.content);
  const lines = message.content.nodes
    .flatMap((node) => ('text' in node ? node.text.split('\n') : 'code' in node ? node.code.split('\n') : []))
    .filter((line) => line.trim() !== '').length;
  return text.length > 360 || lines > 6;
}

/** The long-summary rule applies to a new, sent agent summary in the workspace log. */
export function isNewAgentSummary(message: ChatMessage | undefined, previousLastId: string | undefined, currentAuthorId: string | undefined): message is ChatMessage {
  return (
    message !== undefined &&
    message.id !== previousLastId &&
    message.presentation === 'summary' &&
    message.status !== 'streaming' &&
    message.authorId !== currentAuthorId &&
    !message.authorId.startsWith('user:')
  );
}

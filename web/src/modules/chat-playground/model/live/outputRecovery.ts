import { outputKey, withoutAgentPrefix, type ChatMessage, type OutputAnswerState } from '../../../../chat';

/** The first history page is read again after these pauses, once at once and twice more at most. */
export const OUTPUT_RECOVERY_DELAYS_MS: readonly number[] = [0, 1_000, 2_000];

/** An answer the live stream left cut: its author (without "agent:") and its formal message. */
export interface FrozenAnswer {
  key: string;
  senderId: string;
  answerMessageUuid: string;
}

function isFormalAnswer(message: ChatMessage): boolean {
  return message.status === 'sent' && message.presentation !== 'reasoning';
}

function answers(message: ChatMessage, answer: FrozenAnswer): boolean {
  return isFormalAnswer(message) && withoutAgentPrefix(message.authorId) === answer.senderId && (message.messageUuid ?? message.id) === answer.answerMessageUuid;
}

/**
 * The answers the projection froze that no formal message of the list holds yet: the stream ended
 * or went quiet before the answer's message came, so only history can still bring it.
 */
export function frozenAnswers(previews: readonly OutputAnswerState[], messages: readonly ChatMessage[]): FrozenAnswer[] {
  const out: FrozenAnswer[] = [];
  for (const preview of previews) {
    if (!preview.frozen || preview.committed) continue;
    const answer = { key: outputKey(preview.senderId, preview.answerMessageUuid), senderId: preview.senderId, answerMessageUuid: preview.answerMessageUuid };
    if (!messages.some((message) => answers(message, answer))) out.push(answer);
  }
  return out;
}

/** The messages of a history page that are the formal answers sought. */
export function recoveredAnswers(history: readonly ChatMessage[], wanted: readonly FrozenAnswer[]): ChatMessage[] {
  return history.filter((message) => wanted.some((answer) => answers(message, answer)));
}

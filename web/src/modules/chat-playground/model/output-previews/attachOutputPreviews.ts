import { withoutAgentPrefix, type ChatMessage, type OutputAnswerState } from '../../../../chat';

/** The live answers drawn at one message: those of its own formal answer before it, the others after it. */
export interface AttachedPreviews {
  readonly before: readonly OutputAnswerState[];
  readonly after: readonly OutputAnswerState[];
}

const authorOf = (message: ChatMessage) => withoutAgentPrefix(message.authorId);
const uuidOf = (message: ChatMessage) => message.messageUuid ?? message.id;
const endedWithoutAnswer = (message: ChatMessage) => message.status === 'cancelled' || message.status === 'failed';
const isFormalAnswer = (message: ChatMessage) => message.status === 'sent' && message.presentation !== 'reasoning';

/**
 * Places every live answer at one message of the list: the last reasoning message of its author
 * for its request, else its formal message, else the author's last message for the request, else
 * the request itself. A preview whose formal message is listed counts as committed, so its final
 * text is never drawn next to the message that already holds it. An answer stopped or failed before
 * any message of it came has nowhere else to live: its text stays drawn, still and uncommitted.
 */
export function attachOutputPreviews(messages: readonly ChatMessage[], previews: readonly OutputAnswerState[]): ReadonlyMap<string, AttachedPreviews> {
  const attached = new Map<string, { before: OutputAnswerState[]; after: OutputAnswerState[] }>();
  for (const preview of previews) {
    const sender = withoutAgentPrefix(preview.senderId);
    const request = preview.replyToMessageUuid;
    const formalUuid = preview.formalMessageUuid ?? preview.answerMessageUuid;
    let reasoning: ChatMessage | undefined;
    let formal: ChatMessage | undefined;
    let reply: ChatMessage | undefined;
    let requestMessage: ChatMessage | undefined;
    let keptAnswer = false;
    for (const message of messages) {
      const own = authorOf(message) === sender;
      if (own && message.replyToMessageId === request) {
        reply = message;
        if (message.presentation === 'reasoning') reasoning = message;
      }
      if (own && !formal && isFormalAnswer(message) && uuidOf(message) === formalUuid) formal = message;
      if (own && message.presentation !== 'reasoning' && uuidOf(message) === formalUuid) keptAnswer = true;
      if (!requestMessage && request && (message.messageUuid === request || message.id === request)) requestMessage = message;
    }
    const host = reasoning ?? formal ?? reply ?? requestMessage;
    if (!host) continue;
    const shown = formal
      ? preview.committed
        ? preview
        : { ...preview, committed: true, frozen: true }
      : endedWithoutAnswer(host) && !keptAnswer && preview.committed
        ? { ...preview, committed: false, frozen: true }
        : preview;
    const slot = attached.get(host.id) ?? { before: [], after: [] };
    (host === formal ? slot.before : slot.after).push(shown);
    attached.set(host.id, slot);
  }
  return attached;
}

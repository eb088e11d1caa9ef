import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

import { confirmedUserMessage, localUserMessage, type ChatMessage, type ChatParticipant, type ChatSendPayload } from '../../../../chat';
import { toast } from '../../../../ui';
import { botMainPayload, type ComposerReplyContext } from '../../model/bot-session/botMainPayload';
import { useDirectSend } from './useDirectSend';

/**
 * Sending in a bot's shared conversation: straight to the session with the bot's model, replying
 * to a followed-up task's source when there is one. The bot answers through the live stream (and
 * may start tasks), so the page only shows the confirmed question; nothing typed is lost on failure.
 */
export function useBotMainSend(input: {
  sessionUuid: string;
  participants: readonly ChatParticipant[];
  currentAuthorId: string;
  botModel: string | undefined;
  replyContext: ComposerReplyContext | undefined;
  onReplyContextUsed: (() => void) | undefined;
  mutate: (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void;
}) {
  const { t } = useTranslation('chat');
  const { sessionUuid, currentAuthorId, botModel, replyContext, onReplyContextUsed, mutate } = input;
  const direct = useDirectSend(sessionUuid, input.participants);
  return useCallback(
    async (composed: ChatSendPayload): Promise<boolean> => {
      const payload = botMainPayload(composed, { sessionUuid, botModel, replyContext });
      try {
        const result = await direct(payload);
        if (!result) return false;
        const local = localUserMessage({ authorId: currentAuthorId, content: payload.content, attachments: payload.attachments, mentionedTargetIds: payload.mentionedTargetIds });
        const confirmed = confirmedUserMessage(payload.replyToMessageId ? { ...local, replyToMessageId: payload.replyToMessageId } : local, result, { clientObservedAtMs: Date.now() });
        // The stream may already have brought the same question.
        mutate((list) => (list.some((message) => confirmed.messageUuid !== undefined && message.messageUuid === confirmed.messageUuid) ? list : [...list, confirmed]));
        if (payload.replyToMessageId) onReplyContextUsed?.();
        return true;
      } catch {
        toast.error(t('page.sharedSessionSendFailed'));
        return false;
      }
    },
    [sessionUuid, botModel, replyContext, direct, currentAuthorId, mutate, onReplyContextUsed, t],
  );
}

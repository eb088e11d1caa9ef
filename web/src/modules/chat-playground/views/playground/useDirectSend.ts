import { useCallback, useEffect, useRef } from 'react';

import {
  apiSessionMessageTransport,
  buildSessionMessageBody,
  isAcceptedSendResult,
  makeClientId,
  roundTargetSkillId,
  type ChatParticipant,
  type ChatSendPayload,
  type SendMessageResult,
} from '../../../../chat';

/**
 * One message posted straight to a session several people write in, one at a time. A retry of the
 * same message carries the same request id, so the service sees it once. Answers null while
 * another send runs; throws when the message was not accepted.
 */
export function useDirectSend(sessionUuid: string, participants: readonly ChatParticipant[]) {
  const sending = useRef(false);
  const lastAttempt = useRef<{ key: string; id: string } | undefined>(undefined);
  const known = useRef(participants);
  useEffect(() => {
    known.current = participants;
  });
  return useCallback(
    async (payload: ChatSendPayload): Promise<SendMessageResult | null> => {
      if (sending.current) return null;
      sending.current = true;
      const key = JSON.stringify([sessionUuid, payload.text, payload.mentionEntities, payload.attachments, payload.model_config ?? null, payload.replyToMessageId ?? null]);
      const id = lastAttempt.current?.key === key ? lastAttempt.current.id : makeClientId('msg');
      lastAttempt.current = { key, id };
      try {
        const list = known.current;
        const body = buildSessionMessageBody(payload, list, roundTargetSkillId(payload, list), { clientRequestId: id });
        const result = await apiSessionMessageTransport.send(sessionUuid, body, { showErrorToast: false });
        if (!isAcceptedSendResult(result)) throw new Error('Session message was not accepted');
        lastAttempt.current = undefined;
        return result;
      } finally {
        sending.current = false;
      }
    },
    [sessionUuid],
  );
}

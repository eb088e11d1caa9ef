import { useCallback, useEffect } from 'react';
import { useTranslation } from 'react-i18next';

import {
  isTerminalReplyRunStatus,
  loadSessionDetail,
  type ChatMessage,
  type ChatParticipant,
  type ChatSendPayload,
  type ChatSessionDetail,
  type ReplyRun,
  type SendMessageResult,
} from '../../../../chat';
import { toast } from '../../../../ui';
import { useDirectSend } from './useDirectSend';
import { readSharedSession, sharedDisabledReason, sharedRunStatus } from '../../model/shared/sharedRunStatus';

const SHARED_SOURCE_TYPES: ReadonlySet<string> = new Set(['scheduled_job', 'webhook']);
const SHARED_POLL_MS = 3_000;

function activeRunOf(messages: readonly ChatMessage[]): ReplyRun | undefined {
  for (let index = messages.length - 1; index >= 0; index -= 1) {
    const run = messages[index]?.replyRuns?.find((entry) => !isTerminalReplyRunStatus(entry.status));
    if (run) return run;
  }
  return undefined;
}

/**
 * A task session several people share: one direct send at a time, retried with the same request
 * id, the run's owner (or an administrator) may stop it, and the detail is followed every 3 s.
 */
export function useSharedSession(input: {
  sessionUuid: string;
  detail: ChatSessionDetail | undefined;
  addressSourceType?: string | undefined;
  messages: readonly ChatMessage[];
  participants: readonly ChatParticipant[];
  currentAuthorId: string;
  onDetail: (detail: ChatSessionDetail) => void;
  followAccepted: (payload: ChatSendPayload, accepted: SendMessageResult) => void;
}) {
  const { t } = useTranslation('chat');
  const sourceType = input.addressSourceType ?? input.detail?.sourceType;
  const isShared = sourceType !== undefined && SHARED_SOURCE_TYPES.has(sourceType);
  const state = isShared ? (readSharedSession(input.detail?.sharedSession) ?? { enabled: true, waitingForPlanApproval: false, waitingRuns: 0 }) : undefined;
  const run = activeRunOf(input.messages);
  const author = input.participants.find((participant) => participant.id === (typeof run?.origin?.actor_id === 'string' ? run.origin.actor_id : ''));
  const status = sharedRunStatus({ run, currentAuthorId: input.currentAuthorId, isAdmin: false, actorName: author?.name ?? t('page.sharedRunOtherUser'), waitingRuns: state?.waitingRuns ?? 0 });
  const reason = state ? sharedDisabledReason(state, status, run !== undefined) : undefined;
  const { sessionUuid, onDetail, followAccepted } = input;
  const direct = useDirectSend(sessionUuid, input.participants);

  const send = useCallback(
    async (payload: ChatSendPayload): Promise<boolean> => {
      try {
        const result = await direct(payload);
        if (!result) return false;
        followAccepted(payload, result);
        return true;
      } catch {
        toast.error(t('page.sharedSessionSendFailed'));
        return false;
      }
    },
    [direct, followAccepted, t],
  );

  // The shared state is followed: the next read 3 s after the previous one finished.
  useEffect(() => {
    if (!isShared) return undefined;
    let alive = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = () => {
      timer = setTimeout(() => {
        loadSessionDetail(sessionUuid, t, { showErrorToast: false, forceRefresh: true })
          .then((detail) => alive && onDetail(detail), () => undefined)
          .finally(() => alive && poll());
      }, SHARED_POLL_MS);
    };
    poll();
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [isShared, sessionUuid, onDetail, t]);

  return { isShared, status, reason, send, mayStop: status.mayStop && run !== undefined, run };
}

import { useCallback, useMemo, useState } from 'react';

import type { ChatMessage, ToolApprovalAction } from '../../../../chat';
import type { ChatCardsContextValue } from '../cards/ChatCardsContext';
import { ContentDocumentView } from '../document/ContentDocumentView';
import type { RenderMessageBody } from '../message-list/PlainDocumentBody';
import type { MentionParticipant } from '../../model/composer/mentionScanner';
import { useReasoningPreviews } from '../process/OutputPreviewsContext';
import { ProcessRoundsView } from '../process/ProcessRoundsView';

/** A reasoning card's body: its document, or its output rounds while an answer of it streams live. */
function ReasoningBody({ message, participants }: { message: ChatMessage; participants: readonly MentionParticipant[] }) {
  const previews = useReasoningPreviews(message);
  const streaming = message.status === 'streaming';
  if (previews.length > 0) {
    return <ProcessRoundsView document={message.content} previews={previews} preSearchPlans={message.preSearchPlans ?? []} retryHistory={message.llmRetryHistory ?? []} isStreaming={streaming} />;
  }
  return (
    <ContentDocumentView
      document={message.content}
      reportMessageId={message.messageUuid ?? message.id}
      isStreaming={streaming}
      density="reasoning"
      {...(message.mentionEntities ? { mentionEntities: message.mentionEntities } : {})}
      participants={participants}
    />
  );
}

/**
 * The rich body of every message and what the cards inside it may do: approve tool calls, and
 * continue a runtime result once (only while the composer could send).
 */
export function useMessageBody(input: {
  participants: readonly MentionParticipant[];
  currentAuthorId: string;
  approvalActionStates: Readonly<Record<string, string>>;
  onApprovalAction: (approvalId: string, action: ToolApprovalAction) => void;
  canContinue: boolean;
  onContinue: () => boolean | Promise<boolean>;
}) {
  const { participants, approvalActionStates, onApprovalAction, canContinue, onContinue, currentAuthorId } = input;
  const [continued, setContinued] = useState<ReadonlySet<string>>(() => new Set());
  const continueResult = useCallback(
    (messageUuid: string) => {
      if (!canContinue || continued.has(messageUuid)) return;
      setContinued((now) => new Set([...now, messageUuid]));
      void Promise.resolve(onContinue()).then((sent) => {
        if (!sent) setContinued((now) => new Set([...now].filter((key) => key !== messageUuid)));
      });
    },
    [canContinue, continued, onContinue],
  );
  const states = approvalActionStates as Readonly<Record<string, ToolApprovalAction | undefined>>;
  const cards = useMemo<ChatCardsContextValue>(
    () => ({
      currentAuthorId,
      approvalActionStates: states,
      onApprovalAction,
      runtimeResult: { continuedResultKeys: continued, isContinueEnabled: canContinue, onContinue: continueResult },
    }),
    [currentAuthorId, states, onApprovalAction, continued, canContinue, continueResult],
  );
  const renderBody = useCallback<RenderMessageBody>(
    (message: ChatMessage) =>
      message.presentation === 'reasoning' ? (
        <ReasoningBody message={message} participants={participants} />
      ) : (
        <ContentDocumentView
          document={message.content}
          reportMessageId={message.messageUuid ?? message.id}
          isStreaming={message.status === 'streaming'}
          density="default"
          {...(message.mentionEntities ? { mentionEntities: message.mentionEntities } : {})}
          participants={participants}
        />
      ),
    [participants],
  );
  return { renderBody, cards };
}

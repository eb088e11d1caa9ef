import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { documentOf, downloadSessionAttachment, loadSessionDetail, paragraph, uploadSessionAttachment, type ChatMessage, type ChatSendPayload } from '../../../../chat';
import { ChatCardsProvider } from '../cards/ChatCardsContext';
import { AlertDialog, Button, toast } from '../../../../ui';
import { fetchChatDataQuickListGroup } from '../../api/dataQuickList';
import { ReadPositions, unreadBadgeCount } from '../../model/read-state/readProgress';
import { ChatLog } from '../chat-log/ChatLog';
import { Composer, type ComposerHandle } from '../composer/Composer';
import { useConversation, type ConversationInput } from '../conversation/useConversation';
import type { AttachmentAction } from '../message-list/MessageItem';
import type { ChatPlaygroundPageProps } from './ChatPlaygroundPage';
import { composerDisabledReasonKey, refusesMessages } from './disabledReason';
import { useChatSending } from './useChatSending';
import { useQuickSkills } from './useQuickSkills';
import { useCompleteTask } from './useCompleteTask';
import { useSessionControls } from './useSessionControls';
import { useMessageBody } from './useMessageBody';
import { useSharedSession } from './useSharedSession';
import { saveBlob } from './saveBlob';
import { SessionFilesModal } from '../session-files/SessionFilesModal';
import { draftSubmissions } from '../../model/draft/draftSubmission';
import { usePlanPanel } from '../plan-actions/usePlanPanel';
import { useOriginalNavigation } from '../navigation/useOriginalNavigation';

interface ChatSessionViewProps extends ConversationInput {
  page: ChatPlaygroundPageProps;
  currentAuthorName?: string | undefined;
  fallbackTitle: string;
}

/** The conversation of one session with its composer: history, live answers and the user's own rounds. */
export function ChatSessionView(props: ChatSessionViewProps) {
  const { t } = useTranslation('chat');
  const { page, sessionUuid: session } = props;
  const liveFilter = useRef<((message: ChatMessage) => boolean) | undefined>(undefined);
  const { state, loadOlder, loadOlderPage, focusMessage, onViewportStateChange, onJumpToLatest, mutate, patchDetail, reconnect } = useConversation({ ...props, liveFilter });
  const agent = useMemo(() => state.detail?.agents.find((participant) => participant.agentUuid) ?? state.participants.find((participant) => participant.type === 'skill'), [state.detail, state.participants]);
  const agentUuid = page.agentUuid ?? agent?.agentUuid;
  const controls = useSessionControls({ sessionUuid: session, agentUuid, detail: state.detail, onDetail: patchDetail, demo: state.demo });
  const refreshDetail = useCallback(() => {
    if (state.demo) return;
    void loadSessionDetail(session, t, { showErrorToast: false, forceRefresh: true }).then(patchDetail, () => undefined);
  }, [state.demo, session, t, patchDetail]);
  const onSettled = useCallback(() => {
    page.onAgentReplySettled?.(session);
    refreshDetail();
  }, [page, session, refreshDetail]);
  const sending = useChatSending({
    sessionUuid: session,
    currentAuthorId: props.currentAuthorId,
    participants: state.participants,
    messages: state.messages,
    mutate,
    ready: Boolean(state.bootstrapped) && !state.isLoadingInitial,
    onSettled,
  });
  useEffect(() => {
    liveFilter.current = sending.liveFilter;
  }, [sending.liveFilter]);
  // The first message of a new task was sent before this session was shown: follow its answer.
  const { followAccepted } = sending;
  useEffect(() => {
    if (!state.bootstrapped || state.isLoadingInitial) return;
    const pending = draftSubmissions.takePending(session);
    if (!pending) return;
    const request = typeof pending.acceptedQuestion.message_uuid === 'string' ? pending.acceptedQuestion.message_uuid : undefined;
    const answered = state.messages.some((message) => message.presentation === 'summary' && message.replyToMessageId === request);
    if (!answered) followAccepted(pending.payload, pending.acceptedQuestion);
  }, [state.bootstrapped, state.isLoadingInitial, state.messages, session, followAccepted]);
  const { onAgentReplyRunningChange } = page;
  useEffect(() => {
    if (state.bootstrapped) onAgentReplyRunningChange?.(session, sending.isTaskRunning || sending.queue.length > 0);
  }, [onAgentReplyRunningChange, session, sending.isTaskRunning, sending.queue.length, state.bootstrapped]);
  const skills = useQuickSkills(agentUuid, !state.demo);
  const composer = useRef<ComposerHandle>(null);
  const composerElement = useRef<HTMLElement | null>(null);
  useEffect(() => {
    composerElement.current = composer.current?.element ?? null;
  });

  const shared = useSharedSession({
    sessionUuid: session,
    detail: state.detail,
    addressSourceType: page.sessionContext?.sourceType,
    messages: state.messages,
    participants: state.participants,
    currentAuthorId: props.currentAuthorId,
    onDetail: patchDetail,
    followAccepted: sending.followAccepted,
  });
  const reasonKey = state.demo
    ? undefined
    : composerDisabledReasonKey({
        detailLoading: !state.bootstrapped,
        detailFailed: Boolean(state.detailFailed),
        agent,
        agentRuntimeStatus: page.agentRuntimeStatus,
        model: controls.modelState,
      });
  const disabled = Boolean(page.mutationsDisabled) || refusesMessages(state.detail);

  const sendToPage = sending.onSendMessage;
  const { onUserMessageSubmitted } = page;
  const sharedReason = shared.reason;
  const sendShared = shared.send;
  const isShared = shared.isShared;
  const onSendMessage = useCallback(
    async (payload: ChatSendPayload) => {
      if (disabled || reasonKey || sharedReason) return false;
      const accepted = isShared ? await sendShared(payload) : sendToPage(payload);
      if (accepted) onUserMessageSubmitted?.(session, payload.text);
      return accepted;
    },
    [disabled, reasonKey, sharedReason, isShared, sendShared, sendToPage, onUserMessageSubmitted, session],
  );
  const onUpload = useCallback(async (files: File[]) => Promise.all(files.map((file) => uploadSessionAttachment({ file, sessionUuid: session }))), [session]);
  const loadPreview = useCallback(async ({ attachment }: AttachmentAction) => (await downloadSessionAttachment({ attachment, sessionUuid: session, showErrorToast: false }))?.blob, [session]);
  const onDownload = useCallback(
    ({ attachment }: AttachmentAction) => {
      void downloadSessionAttachment({ attachment, sessionUuid: session, showErrorToast: false }).then(
        (file) => file && saveBlob(file.blob, file.fileName ?? attachment.name ?? (attachment.kind === 'internal_asset' ? attachment.assetUuid : 'attachment')),
        () => toast.error(t('messageList.attachmentDownloadFailed')),
      );
    },
    [session, t],
  );
  const closeTask = useCompleteTask({ sessionUuid: session, workspaceUuid: props.workspaceUuid, detail: state.detail, agentId: agent?.id, mutate, onDetail: patchDetail });
  const [confirmClose, setConfirmClose] = useState(false);
  const [filesOpen, setFilesOpen] = useState(false);
  const canComplete = !state.demo && !page.sessionContext && !page.mutationsDisabled && state.detail?.status === 'active' && !state.detail.sharedSession && !state.detail.sourceType?.startsWith('bot');
  const unread = useMemo(() => unreadBadgeCount(state.readState, new ReadPositions(state.messages)), [state.readState, state.messages]);
  const [fileDrop] = useState(() => ({ composerRef: composerElement, onFiles: (files: File[]) => composer.current?.addFiles(files) }));
  const title = state.title ?? props.fallbackTitle;
  const mentionParticipants = useMemo(() => [...state.participants, ...skills], [state.participants, skills]);
  const canSendNow = !disabled && !reasonKey && !shared.reason;
  const sendContinue = useCallback(
    () => onSendMessage({ text: t('page.runtimeResultContinueMessageText'), content: documentOf(paragraph(t('page.runtimeResultContinueMessageText'))), mentionedTargetIds: [], mentionEntities: [], attachments: [] }),
    [onSendMessage, t],
  );
  const plans = usePlanPanel({ workspaceUuid: props.workspaceUuid, sessionUuid: session, messages: state.messages, detail: state.detail, canAct: !disabled && !state.demo, mutate, onDetail: patchDetail });
  const original = useOriginalNavigation({
    messages: state.messages,
    hasMore: state.hasMoreHistory,
    beforeId: state.historyBeforeId,
    ready: Boolean(state.bootstrapped) && !state.isLoadingInitial && !state.demo,
    loadOlderPage,
    focusMessage,
    focusRequest: page.messageFocusRequest,
  });
  const body = useMessageBody({
    participants: mentionParticipants,
    currentAuthorId: props.currentAuthorId,
    approvalActionStates: plans.approvalActionStates,
    onApprovalAction: plans.onApprovalAction,
    canContinue: canSendNow && !plans.docked,
    onContinue: sendContinue,
  });
  return (
    <section className="chat-playground-page" aria-label={title}>
      <header className="chat-playground-page__header">
        {page.headerLeadingActions}
        <h1 className="chat-playground-page__title">
          {page.headerTitlePrefix}
          {title}
          {page.headerTitleSuffix}
        </h1>
        {page.headerActions}
        {!state.demo && !page.sessionContext && state.detail && (
          <Button variant="secondary" size="sm" disabled={!canComplete || closeTask.submitting} onClick={() => setConfirmClose(true)}>
            {state.detail.status === 'completed' ? t('workspaceCloseTaskCompleted') : state.detail.status === 'closing' || closeTask.submitting ? t('page.workspaceCloseTaskClosing') : t('page.workspaceCloseTaskAction')}
          </Button>
        )}
        <Button variant="ghost" size="sm" disabled={state.demo} onClick={() => setFilesOpen(true)}>
          {t('files.action')}
        </Button>
      </header>
      {filesOpen && <SessionFilesModal sessionUuid={session} onClose={() => setFilesOpen(false)} />}
      <AlertDialog
        open={confirmClose}
        title={t('page.workspaceCloseTaskConfirmTitle')}
        description={t('page.workspaceCloseTaskConfirmDescription')}
        confirmText={closeTask.submitting ? t('page.workspaceCloseTaskSubmitting') : t('page.workspaceCloseTaskConfirm')}
        confirmDisabled={closeTask.submitting}
        cancelText={t('page.workspaceCloseTaskCancel')}
        cancelDisabled={closeTask.submitting}
        closeOnConfirm={false}
        onCancel={() => setConfirmClose(false)}
        onConfirm={() => {
          void closeTask.complete();
          setConfirmClose(false);
        }}
      />
      <div className="collaboration-chat-panel">
        {state.liveStopped && (
          <div className="chat-playground-page__live-stopped" role="alert">
            <span>{t('page.liveUpdatesStopped')}</span>
            <button type="button" onClick={reconnect}>
              {t('page.reconnect')}
            </button>
          </div>
        )}
        <ChatCardsProvider value={plans.withPlanCards(body.cards)}>
          <ChatLog
            renderBody={body.renderBody}
            messages={plans.listed}
            participants={state.participants}
            currentAuthorId={props.currentAuthorId}
            currentAuthorName={props.currentAuthorName}
            variant="workspace"
            isLoadingInitialMessages={state.isLoadingInitial}
            isLoadingHistory={state.isLoadingHistory}
            hasMoreHistory={state.hasMoreHistory}
            historyError={state.historyError}
            onLoadHistory={state.demo ? undefined : loadOlder}
            unreadMessageCount={unread}
            focusMessageId={state.focus?.messageId}
            focusMessageOffsetTop={state.focus?.offsetTop}
            focusRequestKey={state.focus?.key}
            onViewportStateChange={state.demo ? undefined : onViewportStateChange}
            onJumpToLatest={onJumpToLatest}
            onNavigateReply={state.demo ? undefined : original.onNavigateReply}
            onRetryMessage={state.demo ? undefined : sending.onRetryMessage}
            reasoningStateScopeKey={session}
            onDownloadAttachment={state.demo ? undefined : onDownload}
            onOpenAttachment={state.demo ? undefined : onDownload}
            onLoadAttachmentPreview={state.demo ? undefined : loadPreview}
            attachmentPreviewScopeKey={`${props.workspaceUuid ?? ''}:${session}`}
            fileDrop={disabled ? undefined : fileDrop}
          />
          {plans.dock}
        </ChatCardsProvider>
        {/* Hidden, not removed, while a plan card is docked: the draft stays as typed. */}
        <div className={plans.docked ? 'chat-plan-composer chat-plan-composer--docked' : 'chat-plan-composer'}>
        <Composer
          ref={composer}
          variant="workspace"
          interactionMode="single-agent"
          composerDraft={page.composerDraft}
          takeInitialDraftMessage={page.takeInitialDraftMessage}
          composerFocusRequestKey={page.composerFocusRequestKey}
          disabled={disabled}
          sendDisabledReason={
            reasonKey && (reasonKey.startsWith('composerSession') || !shared.reason)
              ? t(reasonKey.startsWith('modelConfiguration.') ? reasonKey : `page.${reasonKey}`)
              : shared.reason
                ? t(`page.${shared.reason.key}`, shared.reason.values ?? {})
                : undefined
          }
          isTaskRunning={sending.isTaskRunning}
          allowQueuedMessages={!shared.isShared}
          awaitMessageAcceptance={shared.isShared}
          clearDraftOnSubmit={shared.isShared}
          composerConfigurationReadOnly={state.demo || shared.isShared}
          executionQueue={sending.queue}
          onSendMessage={onSendMessage}
          onStopRunningTask={shared.isShared ? (shared.mayStop ? sending.onStopRunningTask : undefined) : sending.onStopRunningTask}
          onRemoveQueuedTask={sending.onRemoveQueuedTask}
          onUploadAttachments={state.demo ? undefined : onUpload}
          approvalMode={state.detail?.approvalMode ?? 'default'}
          approvalModeScopeKey={session}
          onApprovalModeChange={controls.changeApproval}
          defaultModelIntelligence={controls.intelligence}
          modelIntelligenceScopeKey={session}
          onModelIntelligenceChange={(value) => controls.saveModel(value)}
          modelConfiguration={controls.modelConfiguration}
          planModeAllowed
          defaultPlanModeEnabled={state.detail?.planModeEnabled ?? false}
          planModeResetKey={plans.planModeResetKey}
          planModeScopeKey={`${props.workspaceUuid ?? ''}:${session}`}
          resolvedSlashParticipants={skills}
          resolvedMentionParticipants={state.participants}
          onLoadDataMentionGroup={state.demo ? undefined : fetchChatDataQuickListGroup}
          dataMentionCacheScopeKey={props.workspaceUuid}
        />
        </div>
      </div>
    </section>
  );
}

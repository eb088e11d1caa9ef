import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';

import { documentOf, downloadSessionAttachment, loadSessionDetail, paragraph, uploadSessionAttachment, type ChatMessage, type ChatSendPayload, type ModelIntelligence } from '../../../../chat';
import { ChatCardsProvider } from '../cards/ChatCardsContext';
import { Button, toast } from '../../../../ui';
import { fetchChatDataQuickListGroup } from '../../api/dataQuickList';
import { ReadPositions, unreadBadgeCount } from '../../model/read-state/readProgress';
import { ChatLog } from '../chat-log/ChatLog';
import { Composer, type ComposerHandle } from '../composer/Composer';
import { useConversation, type ConversationInput } from '../conversation/useConversation';
import type { AttachmentAction } from '../message-list/MessageItem';
import type { ChatPlaygroundPageProps } from './ChatPlaygroundPage';
import { composerDisabledReasonKey, isAgentStatusUnavailable, refusesMessages } from './disabledReason';
import { useChatSending } from './useChatSending';
import { useQuickSkills } from './useQuickSkills';
import { useCompleteTask } from './useCompleteTask';
import { useSessionControls } from './useSessionControls';
import { useMessageBody } from './useMessageBody';
import { useSharedSession } from './useSharedSession';
import { useAgentReadiness } from './useAgentReadiness';
import { composerQueuesWhileUnavailable } from '../../model/runtime/agentReadiness';
import { SessionHeader } from '../header/SessionHeader';
import { TaskInsightPanel } from '../task-insight/TaskInsightPanel';
import type { InsightSink } from '../../model/task-insight/tapTaskInsights';
import { useTaskInsights } from '../task-insight/useTaskInsights';
import { draftSubmissions } from '../../model/draft/draftSubmission';
import { usePlanPanel } from '../plan-actions/usePlanPanel';
import { useOriginalNavigation } from '../navigation/useOriginalNavigation';
import { secretsScopeOf, useSecretsEntry } from '../credentials/useSecretsEntry';
import { useAttachmentPreview } from '../attachments/useAttachmentPreview';
import { botModelIntelligence, withBotIdentity } from '../../model/bot-session/botMainPayload';
import { useBotMainSend } from './useBotMainSend';
import { ReplyContextBar } from './ReplyContextBar';
import { SessionOutputPreviews } from '../process/OutputPreviewsContext';
import { hostRunsOf, settledRunIdsOfLatestRequest } from '../../model/live/hostReplyRuns';
import { useSessionTitle } from './useSessionTitle';
import { useOutputRecovery } from '../process/useOutputRecovery';
import { useStaleSnapshotRefresh } from '../conversation/useStaleSnapshotRefresh';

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
  const insightSink = useRef<InsightSink['current']>(undefined);
  const hostReplyRuns = useMemo(() => hostRunsOf(page.sessionReplyRunSnapshots, session), [page.sessionReplyRunSnapshots, session]);
  const conversation = useConversation({ ...props, liveFilter, insightSink, hostReplyRuns });
  const { state, loadOlder, loadOlderPage, focusMessage, onViewportStateChange, onJumpToLatest, mutate, patchDetail, reconnect } = conversation;
  const agent = useMemo(() => state.detail?.agents.find((participant) => participant.agentUuid) ?? state.participants.find((participant) => participant.type === 'skill'), [state.detail, state.participants]);
  const agentUuid = page.agentUuid ?? agent?.agentUuid;
  const controls = useSessionControls({ sessionUuid: session, agentUuid, detail: state.detail, onDetail: patchDetail, demo: state.demo });
  const { mergeLoadedDetail } = conversation;
  const readDetail = useCallback(async () => {
    if (state.demo) return undefined;
    try {
      const detail = await loadSessionDetail(session, t, { showErrorToast: false, forceRefresh: true });
      mergeLoadedDetail(detail);
      return detail;
    } catch {
      return undefined;
    }
  }, [state.demo, session, t, mergeLoadedDetail]);
  const refreshDetail = useCallback(() => void readDetail(), [readDetail]);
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
    hostReplyRuns,
  });
  useEffect(() => {
    liveFilter.current = sending.liveFilter;
  }, [sending.liveFilter]);
  // The first message of a new task was sent before this session was shown: follow its answer.
  const { followAccepted } = sending;
  // The host may show the created session before its first message is through.
  const draftPending = useSyncExternalStore(draftSubmissions.subscribe, () => draftSubmissions.hasPending(session));
  useEffect(() => {
    if (!state.bootstrapped || state.isLoadingInitial || !draftPending) return;
    const pending = draftSubmissions.takePending(session);
    if (!pending) return;
    const request = typeof pending.acceptedQuestion.message_uuid === 'string' ? pending.acceptedQuestion.message_uuid : undefined;
    const answered = state.messages.some((message) => message.presentation === 'summary' && message.replyToMessageId === request);
    if (!answered) followAccepted(pending.payload, pending.acceptedQuestion);
  }, [state.bootstrapped, state.isLoadingInitial, state.messages, session, followAccepted, draftPending]);
  const running = sending.isTaskRunning || sending.queue.length > 0;
  // Sorted and joined, so a new list of the same runs reports nothing new.
  const settledRunIds = running ? '' : settledRunIdsOfLatestRequest(state.messages).join('\n');
  // Reported when what runs changes, not when the host hands a new callback: the host re-renders
  // the page on each report, so reporting on a new callback would never end.
  const reportRunning = useRef(page.onAgentReplyRunningChange);
  useLayoutEffect(() => {
    reportRunning.current = page.onAgentReplyRunningChange;
  });
  useEffect(() => {
    if (state.bootstrapped) reportRunning.current?.(session, running, settledRunIds ? settledRunIds.split('\n') : []);
  }, [session, running, settledRunIds, state.bootstrapped]);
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
  const isBotMain = (page.sessionContext?.sourceType ?? state.detail?.sourceType) === 'bot_main';
  const participants = useMemo(() => withBotIdentity(state.participants, page.botIdentity), [state.participants, page.botIdentity]);
  const replyContext = isBotMain && page.composerReplyContext?.sessionUuid === session ? page.composerReplyContext : undefined;
  const sendBot = useBotMainSend({
    sessionUuid: session,
    participants: state.participants,
    currentAuthorId: props.currentAuthorId,
    botModel: page.botModel,
    replyContext,
    onReplyContextUsed: page.onComposerReplyContextClear,
    mutate,
  });
  // The shared conversation confirms each message before the composer lets it go, with the bot's settings.
  const confirmsSends = shared.isShared || isBotMain;
  const botModel = isBotMain ? botModelIntelligence(page.botModel) : undefined;
  const isBotSession = isBotMain || (page.sessionContext?.sourceType ?? state.detail?.sourceType) === 'bot_task';
  const allowMaintenanceQueue = page.allowMaintenanceQueue === true;
  const readiness = useAgentReadiness({
    agentUuid,
    messages: state.messages,
    ready: Boolean(state.bootstrapped) && !state.isLoadingInitial && !state.demo,
    allowMaintenanceQueue,
    onAgentUpgradeStateChange: page.onAgentUpgradeStateChange,
    refreshDetail: readDetail,
  });
  const agentStatus = page.agentRuntimeStatus ?? agent?.status;
  const queuesWhileUnavailable = composerQueuesWhileUnavailable({ allowMaintenanceQueue, botMain: isBotMain, agentStatus, agentUuid, agents: state.detail?.agents ?? [] });
  const reasonKey = state.demo
    ? undefined
    : composerDisabledReasonKey({
        detailLoading: !state.bootstrapped,
        detailFailed: Boolean(state.detailFailed),
        agent,
        agentRuntimeStatus: page.agentRuntimeStatus,
        model: controls.modelState,
        queuesWhileUnavailable,
        waitingForAgent: readiness.waitingForAgent,
      });
  const disabled = Boolean(page.mutationsDisabled) || refusesMessages(state.detail);
  // Everything but writing messages: off through maintenance, while the agent reconnects, and
  // while it cannot run anything.
  const mutationsOff = disabled || allowMaintenanceQueue || readiness.waitingForAgent || isAgentStatusUnavailable(agentStatus);

  const plans = usePlanPanel({
    workspaceUuid: props.workspaceUuid,
    sessionUuid: session,
    messages: state.messages,
    detail: state.detail,
    canAct: !mutationsOff && !state.demo,
    demo: state.demo,
    sourceType: page.sessionContext?.sourceType ?? state.detail?.sourceType,
    shared: shared.isShared,
    currentAuthorId: props.currentAuthorId,
    mutate,
    onDetail: patchDetail,
  });
  const takeDemoSend = plans.takeDemoSend;
  const sendToPage = sending.onSendMessage;
  const { onUserMessageSubmitted } = page;
  const sharedReason = shared.reason;
  const sendShared = shared.send;
  const isShared = shared.isShared;
  const onSendMessage = useCallback(
    async (payload: ChatSendPayload) => {
      if (disabled || reasonKey || sharedReason) return false;
      if (takeDemoSend(payload)) return true;
      const accepted = isShared ? await sendShared(payload) : isBotMain ? await sendBot(payload) : sendToPage(payload);
      if (accepted) onUserMessageSubmitted?.(session, payload.text);
      return accepted;
    },
    [disabled, reasonKey, sharedReason, takeDemoSend, isShared, sendShared, isBotMain, sendBot, sendToPage, onUserMessageSubmitted, session],
  );
  const { saveModel: saveSessionModel } = controls;
  const saveModel = useCallback((value: ModelIntelligence) => saveSessionModel(value), [saveSessionModel]);
  const onUpload = useCallback(async (files: File[]) => Promise.all(files.map((file) => uploadSessionAttachment({ file, sessionUuid: session }))), [session]);
  const loadPreview = useCallback(async ({ attachment }: AttachmentAction) => (await downloadSessionAttachment({ attachment, sessionUuid: session, showErrorToast: false }))?.blob, [session]);
  const attachments = useAttachmentPreview(session);
  const closeTask = useCompleteTask({ sessionUuid: session, workspaceUuid: props.workspaceUuid, detail: state.detail, agentId: agent?.id, mutate, onDetail: patchDetail, onTaskUpdated: page.onTaskUpdated });
  const canComplete = !state.demo && !page.sessionContext && !mutationsOff && state.detail?.status === 'active' && !state.detail.sharedSession && !state.detail.sourceType?.startsWith('bot');
  // The read state changes on every frame of the reader's scrolling; the list's positions do not.
  const positions = useMemo(() => new ReadPositions(state.messages), [state.messages]);
  const unread = useMemo(() => unreadBadgeCount(state.readState, positions), [state.readState, positions]);
  const [fileDrop] = useState(() => ({ composerRef: composerElement, onFiles: (files: File[]) => composer.current?.addFiles(files) }));
  const shownTitle = useSessionTitle({ sessionUuid: session, workspaceUuid: props.workspaceUuid, demo: state.demo, detail: state.detail, patch: page.sessionTitlePatch });
  const title = shownTitle || state.title || props.fallbackTitle;
  // The header and the side panel are memoised: their handlers and elements keep their identity
  // while the list changes.
  const { complete: completeTask, submitting: completingTask } = closeTask;
  const closeTaskState = useMemo(() => ({ complete: completeTask, submitting: completingTask }), [completeTask, completingTask]);
  const insights = useTaskInsights({ scopeId: `${props.workspaceUuid ?? ''}:${session}`, sinkRef: insightSink });
  const { dispatch: insightDispatch } = insights;
  const toggleInsights = useCallback(() => insightDispatch({ type: 'toggle' }), [insightDispatch]);
  const collapseInsights = useCallback(() => insightDispatch({ type: 'collapse' }), [insightDispatch]);
  const { revealMessage } = conversation;
  const onFocusInsight = useCallback(
    (messageUuid: string) => {
      void revealMessage((message) => message.messageUuid === messageUuid || message.id === messageUuid).then((result) => {
        if (result === 'missing') toast.warning(t('taskInsight.sourceUnavailable'));
        else if (result === 'failed') toast.error(t('taskInsight.sourceLoadFailed'));
      });
    },
    [revealMessage, t],
  );
  const mentionParticipants = useMemo(() => [...state.participants, ...skills], [state.participants, skills]);
  const canSendNow = !disabled && !reasonKey && !shared.reason;
  const sendContinue = useCallback(
    () => onSendMessage({ text: t('page.runtimeResultContinueMessageText'), content: documentOf(paragraph(t('page.runtimeResultContinueMessageText'))), mentionedTargetIds: [], mentionEntities: [], attachments: [] }),
    [onSendMessage, t],
  );
  const secrets = useSecretsEntry(
    state.demo || page.sessionContext ? undefined : secretsScopeOf({ workspaceUuid: props.workspaceUuid, sessionUuid: session, detail: state.detail, mutationsDisabled: mutationsOff }),
  );
  const secretsAvailable = secrets.available;
  const showSecrets = secrets.show;
  const credentialsAction = useMemo(
    () =>
      secretsAvailable ? (
        <Button variant="ghost" size="sm" onClick={showSecrets}>
          {t('credentials.title')}
        </Button>
      ) : undefined,
    [secretsAvailable, showSecrets, t],
  );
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
  const { withPlanCards } = plans;
  useOutputRecovery(state.demo ? undefined : session, state.messages, mutate, state.detail?.status === 'completed');
  useStaleSnapshotRefresh(session, page.sessionReplyRunSnapshots);
  const cards = useMemo(() => withPlanCards(body.cards), [withPlanCards, body.cards]);
  const { renderMessageSupplement } = page;
  const listed = plans.listed;
  const bodyOf = body.renderBody;
  const renderBody = useMemo(
    () =>
      renderMessageSupplement
        ? (message: ChatMessage) => (
            <>
              {bodyOf(message)}
              {renderMessageSupplement(message, listed)}
            </>
          )
        : bodyOf,
    [renderMessageSupplement, bodyOf, listed],
  );
  return (
    <section className="chat-playground-page" aria-label={title}>
      <SessionHeader
        page={page}
        sessionUuid={session}
        workspaceUuid={props.workspaceUuid}
        agentUuid={agentUuid}
        title={title}
        isTitlePending={!state.demo && !state.bootstrapped && !state.title}
        detail={state.detail}
        demo={state.demo}
        isShared={shared.isShared}
        sharedBlocked={Boolean(shared.reason)}
        canComplete={canComplete}
        closeTask={closeTaskState}
        onDetail={patchDetail}
        isTaskInsightOpen={!insights.state.isCollapsed}
        onToggleTaskInsight={toggleInsights}
        credentialsAction={credentialsAction}
      />
      {secrets.dialog}
      {attachments.dialog}
      <div className="chat-playground-page__body">
      {/* While a plan card is docked the composer is hidden, not removed: the draft stays as typed. */}
      <div className={plans.docked ? 'collaboration-chat-panel collaboration-chat-panel--plan-docked' : 'collaboration-chat-panel'}>
        {state.liveStopped && (
          <div className="chat-playground-page__live-stopped" role="alert">
            <span>{t('page.liveUpdatesStopped')}</span>
            <button type="button" onClick={reconnect}>
              {t('page.reconnect')}
            </button>
          </div>
        )}
        <ChatCardsProvider value={cards}>
          <SessionOutputPreviews sessionUuid={state.demo ? undefined : session} messages={plans.listed}>
          <ChatLog
            renderBody={renderBody}
            messages={plans.listed}
            participants={participants}
            showMessageIdentity={isBotSession || shared.isShared}
            botIdentity={isBotSession ? page.botIdentity : undefined}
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
            replyContextAliases={page.replyContextAliases}
            onRetryMessage={state.demo ? undefined : sending.onRetryMessage}
            reasoningStateScopeKey={session}
            onDownloadAttachment={state.demo ? undefined : attachments.onDownloadAttachment}
            onOpenAttachment={state.demo ? undefined : attachments.onOpenAttachment}
            onLoadAttachmentPreview={state.demo ? undefined : loadPreview}
            attachmentPreviewScopeKey={`${props.workspaceUuid ?? ''}:${session}`}
            fileDrop={disabled ? undefined : fileDrop}
          />
          </SessionOutputPreviews>
          {plans.dock}
        </ChatCardsProvider>
        {replyContext ? <ReplyContextBar title={replyContext.title} onClear={page.onComposerReplyContextClear} /> : null}
        <Composer
          ref={composer}
          variant="workspace"
          interactionMode="single-agent"
          composerDraft={page.composerDraft}
          composerPlaceholder={isBotMain ? t('bot.composerPlaceholder') : undefined}
          takeInitialDraftMessage={page.takeInitialDraftMessage}
          composerFocusRequestKey={page.composerFocusRequestKey}
          disabled={disabled}
          sendDisabledReason={
            reasonKey && (reasonKey.startsWith('composerSession') || !shared.reason)
              ? t(reasonKey.includes('.') ? reasonKey : `page.${reasonKey}`)
              : shared.reason
                ? t(`page.${shared.reason.key}`, shared.reason.values ?? {})
                : undefined
          }
          isTaskRunning={sending.isTaskRunning}
          allowQueuedMessages={!shared.isShared}
          awaitMessageAcceptance={confirmsSends}
          clearDraftOnSubmit={confirmsSends}
          composerConfigurationReadOnly={confirmsSends}
          executionQueue={sending.queue}
          onSendMessage={onSendMessage}
          onStopRunningTask={shared.isShared ? (shared.mayStop ? sending.onStopRunningTask : undefined) : sending.onStopRunningTask}
          onRemoveQueuedTask={sending.onRemoveQueuedTask}
          onUploadAttachments={state.demo ? undefined : onUpload}
          onOpenCredentials={secrets.available ? secrets.show : undefined}
          approvalMode={state.detail?.approvalMode ?? 'default'}
          approvalModeScopeKey={session}
          onApprovalModeChange={controls.changeApproval}
          defaultModelIntelligence={botModel ?? controls.intelligence}
          modelIntelligenceScopeKey={session}
          onModelIntelligenceChange={saveModel}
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
      <TaskInsightPanel
        items={insights.state.items}
        isCollapsed={insights.state.isCollapsed}
        isLoading={!state.demo && !state.bootstrapped}
        hasError={Boolean(state.historyError)}
        onCollapse={collapseInsights}
        onFocusMessage={onFocusInsight}
      />
      </div>
    </section>
  );
}

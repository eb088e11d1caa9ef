import { useCallback, useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import {
  localUserMessage,
  loadSessionDetail,
  modelIntelligenceToModelConfig,
  setSessionApprovalMode,
  uploadSessionAttachment,
  type ApprovalMode,
  type ChatMessage,
  type ChatSendPayload,
  type ModelConfig,
  type ModelIntelligence,
} from '../../../../chat';
import { useSessionStore } from '../../../../session/sessionStore';
import { toast } from '../../../../ui';
import { DEFAULT_DRAFT_KEY, draftSubmissions, DraftSendError } from '../../model/draft/draftSubmission';
import { ChatLog } from '../chat-log/ChatLog';
import { Composer, type ComposerDraft, type ComposerHandle, type InitialDraftMessage } from '../composer/Composer';
import { useDraftSecrets, type PrepareDraftSession } from '../credentials/useDraftSecrets';

export interface DraftTaskInput {
  draftEmptyState: ReactNode;
  draftTaskKey?: string | undefined;
  /** Creates the task's session for the first message; answers its uuid. */
  onDraftSessionCreate?: ((input: { modelIntelligence: ModelIntelligence; modelConfig: ModelConfig }) => Promise<string>) | undefined;
  onUserMessageSubmitted?: ((sessionUuid: string, text: string) => void) | undefined;
  composerDraft?: ComposerDraft | undefined;
  takeInitialDraftMessage?: (() => InitialDraftMessage | undefined) | undefined;
  composerFocusRequestKey?: string | number | undefined;
  mutationsDisabled?: boolean | undefined;
  /** Prepares the task's session ahead of its first message (for secrets given before it is sent). */
  onPrepareDraftSession?: PrepareDraftSession | undefined;
  /** A session the host already prepared for this draft; the first message goes to it. */
  preparedDraftSessionUuid?: string | undefined;
  agentUuid?: string | undefined;
}

/**
 * A new task before it exists: the host's empty state and a centred composer; the first message
 * creates the session, uploads its files and is sent, then the host opens the session.
 */
export function DraftTaskView(props: DraftTaskInput & { currentAuthorId: string; currentAuthorName?: string | undefined }) {
  const { t } = useTranslation('chat');
  const key = props.draftTaskKey ?? DEFAULT_DRAFT_KEY;
  const [local, setLocal] = useState<readonly ChatMessage[]>([]);
  const [approvalMode, setApprovalMode] = useState<ApprovalMode>('default');
  const [model, setModel] = useState<ModelIntelligence>('auto');
  const workspace = useSessionStore((state) => state.currentWorkspaceUuid);
  const user = useSessionStore((state) => state.currentUser?.user_uuid);
  const scope = useRef({ workspace, user });
  const composer = useRef<ComposerHandle>(null);
  const { onDraftSessionCreate, onUserMessageSubmitted } = props;
  const secrets = useDraftSecrets({
    workspaceUuid: workspace ?? undefined,
    agentUuid: props.agentUuid,
    mutationsDisabled: Boolean(props.mutationsDisabled),
    preparedDraftSessionUuid: props.preparedDraftSessionUuid,
    onPrepareDraftSession: props.onPrepareDraftSession,
    modelIntelligence: model,
  });
  const prepared = secrets.preparedSessionUuid;

  const onSendMessage = useCallback(
    async (payload: ChatSendPayload): Promise<boolean> => {
      if (!onDraftSessionCreate || draftSubmissions.isCreating(key)) return false;
      setLocal([
        localUserMessage({
          authorId: props.currentAuthorId,
          content: payload.content,
          ...(payload.pendingAttachments ? { pendingAttachments: payload.pendingAttachments } : {}),
          mentionedTargetIds: payload.mentionedTargetIds,
        }),
      ]);
      const began = { workspace, user };
      try {
        const pending = await draftSubmissions.send(key, payload, approvalMode, {
          createSession: () => (prepared ? Promise.resolve(prepared) : onDraftSessionCreate({ modelIntelligence: model, modelConfig: payload.model_config ?? modelIntelligenceToModelConfig(model) })),
          setApprovalMode: (sessionUuid, mode) => setSessionApprovalMode({ sessionUuid, approvalMode: mode }),
          upload: (sessionUuid, file) => uploadSessionAttachment({ sessionUuid, file }),
          loadParticipants: async (sessionUuid) => (await loadSessionDetail(sessionUuid, t, { showErrorToast: false, forceRefresh: true })).participants,
          scopeUnchanged: () => scope.current.workspace === began.workspace && scope.current.user === began.user,
        });
        onUserMessageSubmitted?.(pending.sessionUuid, payload.text);
        return true;
      } catch (error) {
        setLocal([]);
        const stage = error instanceof DraftSendError ? error.stage : 'send';
        if (stage === 'upload') toast.error(error instanceof Error && error.message ? error.message : t('composer.attachmentUploadFailed'));
        else if (stage === 'permission') toast.error(t('page.composerPermissionUpdateError'));
        // A session that could not be created is the host's to explain; nothing was sent yet.
        else if (stage !== 'create') toast.error(t('messageList.failedBadge'));
        return false;
      }
    },
    [onDraftSessionCreate, onUserMessageSubmitted, key, props.currentAuthorId, workspace, user, approvalMode, model, prepared, t],
  );
  useLayoutEffect(() => {
    scope.current = { workspace, user };
  }, [workspace, user]);
  return (
    <section className="chat-playground-page chat-playground-page--draft" aria-label={t('pageTitle')}>
      <div className="collaboration-chat-panel collaboration-chat-panel--centered">
        {local.length === 0 ? (
          <div className="chat-playground-page__draft-empty">{props.draftEmptyState}</div>
        ) : (
          <ChatLog messages={local} participants={[]} currentAuthorId={props.currentAuthorId} currentAuthorName={props.currentAuthorName} variant="workspace" isLoadingInitialMessages={false} isLoadingHistory={false} hasMoreHistory={false} hideDefaultEmpty />
        )}
        <Composer
          ref={composer}
          variant="workspace"
          interactionMode="single-agent"
          composerDraft={props.composerDraft}
          takeInitialDraftMessage={props.takeInitialDraftMessage}
          composerFocusRequestKey={props.composerFocusRequestKey}
          disabled={Boolean(props.mutationsDisabled) || local.length > 0 || !onDraftSessionCreate}
          deferAttachmentUpload
          onSendMessage={onSendMessage}
          approvalMode={approvalMode}
          approvalModeScopeKey={key}
          onApprovalModeChange={(mode) => setApprovalMode(mode)}
          defaultModelIntelligence={model}
          modelIntelligenceScopeKey={key}
          onModelIntelligenceChange={(value) => setModel(value)}
          planModeAllowed
          onOpenCredentials={secrets.available ? secrets.show : undefined}
        />
      </div>
      {secrets.dialog}
    </section>
  );
}

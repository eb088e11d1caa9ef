import { memo, Suspense, useCallback, useEffect, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate, useSearchParams } from 'react-router';

import type { ChatSessionDetail } from '../../../../chat';
import { usePermissions } from '../../../../permissions/usePermissions';
import { AlertDialog } from '../../../../ui';
import { LazyScheduledTaskDetailGuard, LazyWebhookConversationActivity } from '../../../scheduled-task-management';
import { closeTaskButtonState } from '../../model/header/chatHeaderRules';
import type { ChatPlaygroundPageProps } from '../playground/ChatPlaygroundPage';
import { useTaskEdit } from '../playground/useTaskEdit';
import { SessionFilesModal } from '../session-files/SessionFilesModal';
import { TaskContextButton } from '../task-context/TaskContextButton';
import { ChatHeader } from './ChatHeader';
import { TaskEditDialog } from './TaskEditDialog';
import { useScheduledRunHeader } from './useScheduledRunHeader';

export interface SessionHeaderProps {
  page: ChatPlaygroundPageProps;
  sessionUuid: string;
  workspaceUuid?: string | undefined;
  agentUuid?: string | undefined;
  title: string;
  isTitlePending: boolean;
  detail?: ChatSessionDetail | undefined;
  demo: boolean;
  isShared: boolean;
  /** The shared run is busy or the session is not writable: the run-now action waits. */
  sharedBlocked: boolean;
  canComplete: boolean;
  closeTask: { submitting: boolean; complete: () => Promise<void> };
  onDetail: (detail: ChatSessionDetail) => void;
  isTaskInsightOpen: boolean;
  onToggleTaskInsight: () => void;
  /** The secrets entry, when the session has one agent to hand secrets to. */
  credentialsAction?: ReactNode;
}

/** The chat page's header with the dialogs it opens: task edit, attachments and task completion. */
export const SessionHeader = memo(function SessionHeader(props: SessionHeaderProps) {
  const { t } = useTranslation('chat');
  const { page, detail, sessionUuid } = props;
  const permissions = usePermissions();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const [confirmClose, setConfirmClose] = useState(false);
  const [filesOpen, setFilesOpen] = useState(false);
  const edit = useTaskEdit({ sessionUuid, detail, onDetail: props.onDetail, onTaskUpdated: page.onTaskUpdated });
  const [editReturn, setEditReturn] = useState<HTMLElement | null>(null);
  const scheduled = useScheduledRunHeader(sessionUuid);
  const isBot = detail?.sourceType?.startsWith('bot') ?? false;
  const canEdit =
    !props.demo && !isBot && !page.sessionContext && !page.mutationsDisabled && !props.isShared && detail !== undefined && detail.createdBy !== undefined && permissions.canManageSession({ createdBy: detail.createdBy });
  const openEdit = useCallback(() => {
    setEditReturn(document.activeElement instanceof HTMLElement ? document.activeElement : null);
    edit.openDialog();
  }, [edit]);
  // A host's edit request opens the dialog once the task is known; one that is not allowed is just marked handled.
  const request = page.taskEditRequest;
  const [handledRequest, setHandledRequest] = useState<string | number | undefined>(undefined);
  if (request && request.sessionUuid === sessionUuid && request.id !== handledRequest && (detail !== undefined || props.demo)) {
    setHandledRequest(request.id);
    if (canEdit) edit.openDialog();
  }
  // The host learns once that its request was dealt with, after the render that handled it.
  const { onTaskEditRequestHandled } = page;
  useEffect(() => {
    if (handledRequest !== undefined) onTaskEditRequestHandled?.(handledRequest);
  }, [handledRequest, onTaskEditRequestHandled]);
  const back = (view: 'scheduled' | 'task-intake') => {
    const scope = params.get('sessionScope');
    void navigate(`/agents/${encodeURIComponent(props.agentUuid ?? '')}/workspace/${view}${scope ? `?sessionScope=${encodeURIComponent(scope)}` : ''}`);
  };
  const sharedBack = props.isShared && props.agentUuid && !page.sessionContext;
  const taskUuid = detail?.lantrelTaskUuid ?? (params.get('lantrel_task_uuid')?.trim() || undefined);
  const showClose = !props.demo && !page.sessionContext && detail !== undefined && !props.isShared && !isBot;
  const sourceId = detail?.sourceId?.trim() || undefined;
  const scheduledJob = detail?.sourceType === 'scheduled_job' ? (params.get('task_uuid')?.trim() || sourceId) : undefined;
  const webhookUuid = props.isShared && detail?.sourceType === 'webhook' ? (params.get('webhook_uuid')?.trim() || sourceId) : undefined;
  const runAction = scheduledJob ? (
    <Suspense fallback={null}>
      <LazyScheduledTaskDetailGuard taskUuid={scheduledJob} sessionUuid={sessionUuid} disabled={!detail || Boolean(page.mutationsDisabled) || props.sharedBlocked} />
    </Suspense>
  ) : undefined;
  const header = (title: string, pending: boolean): ReactNode => (
    <ChatHeader
      title={title}
      titlePrefix={page.headerTitlePrefix}
      titleSuffix={page.headerTitleSuffix}
      isBotMainSession={detail?.sourceType === 'bot_main'}
      isWorkspaceTitlePending={pending}
      scheduledTaskRunAction={runAction}
      leadingActions={page.headerLeadingActions}
      contextActions={page.headerActions}
      sourceAction={taskUuid && !props.demo ? <TaskContextButton taskUuid={taskUuid} sessionUuid={sessionUuid} workspaceUuid={props.workspaceUuid} /> : undefined}
      onOpenTaskEditModal={canEdit ? openEdit : undefined}
      closeTask={showClose ? { state: closeTaskButtonState(detail.status, props.closeTask.submitting), disabled: !props.canComplete, onOpen: () => setConfirmClose(true) } : undefined}
      canOpenAttachmentModal={!props.demo}
      onOpenAttachmentModal={() => setFilesOpen(true)}
      isTaskInsightOpen={props.isTaskInsightOpen}
      onToggleTaskInsight={props.onToggleTaskInsight}
      credentialsAction={props.credentialsAction}
      scheduled={scheduled}
      onBackToScheduledList={sharedBack && detail?.sourceType === 'scheduled_job' && !scheduled ? () => back('scheduled') : undefined}
      onBackToWebhook={sharedBack && detail?.sourceType === 'webhook' ? () => back('task-intake') : undefined}
    />
  );
  return (
    <>
      {webhookUuid ? (
        <Suspense fallback={header(props.title, props.isTitlePending)}>
          <LazyWebhookConversationActivity webhookUuid={webhookUuid} renderHeader={(intake) => header(intake.title, intake.isLoading)} />
        </Suspense>
      ) : (
        header(props.title, props.isTitlePending)
      )}
      {filesOpen && <SessionFilesModal sessionUuid={sessionUuid} onClose={() => setFilesOpen(false)} />}
      {edit.open && detail && (
        <TaskEditDialog
          title={detail.title || props.title}
          description={detail.description}
          submitting={edit.submitting}
          error={edit.error}
          returnFocusElement={editReturn}
          onClose={edit.close}
          onSubmit={(body) => void edit.submit(body)}
        />
      )}
      <AlertDialog
        open={confirmClose}
        title={t('page.workspaceCloseTaskConfirmTitle')}
        description={t('page.workspaceCloseTaskConfirmDescription')}
        confirmText={props.closeTask.submitting ? t('page.workspaceCloseTaskSubmitting') : t('page.workspaceCloseTaskConfirm')}
        confirmDisabled={props.closeTask.submitting}
        cancelText={t('page.workspaceCloseTaskCancel')}
        cancelDisabled={props.closeTask.submitting}
        closeOnConfirm={false}
        onCancel={() => setConfirmClose(false)}
        onConfirm={() => {
          void props.closeTask.complete();
          setConfirmClose(false);
        }}
      />
    </>
  );
});

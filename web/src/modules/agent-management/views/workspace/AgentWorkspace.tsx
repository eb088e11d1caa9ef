import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';

import { useLocale } from '../../../../i18n';
import { usePermissions } from '../../../../permissions/usePermissions';
import { Button, ErrorStateCard, cx, toast } from '../../../../ui';
import { deleteAgentRecord, loadAgentDetail } from '../../api';
import { avatarFromDraft } from '../../model/agentAvatar';
import { workspaceDerivedState, agentLoadFailureOf } from '../../model/workspaceState';
import { useKeyedRequest } from '../useKeyedRequest';
import { AgentDeleteDialog } from './AgentDeleteDialog';
import { useAgentStatusEntry } from './useAgentStatusEntry';
import { useWorkspaceNavigation } from './useWorkspaceNavigation';
import { WorkspaceMain } from './WorkspaceMain';
import { WorkspaceSidebar } from './WorkspaceSidebar';
import { WorkspaceTaskSection } from './WorkspaceTaskSection';
import type { AgentWorkspaceSummary } from './workspaceSlots';

export function AgentWorkspace({ agentUuid }: { agentUuid: string }) {
  const { t } = useLocale('agents');
  const { t: tCommon } = useLocale('common');
  const navigate = useNavigate();
  const permissions = usePermissions();
  const nav = useWorkspaceNavigation(agentUuid);
  const [reload, setReload] = useState(0);
  const [statusTrigger, setStatusTrigger] = useState(0);
  const [resourcesOpen, setResourcesOpen] = useState(false);
  const [compactOpen, setCompactOpen] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [pendingFirstMessage, setPendingFirstMessage] = useState<string | null>(null);
  const mainRef = useRef<HTMLDivElement>(null);

  const request = useKeyedRequest(`detail:${reload}`, () => loadAgentDetail(agentUuid));
  const detail = request.value ?? null;
  const entry = useAgentStatusEntry(agentUuid, String(statusTrigger));
  const summary: AgentWorkspaceSummary | null = detail
    ? {
        agentUuid,
        avatar: avatarFromDraft(detail.draft),
        description: detail.draft.description.trim(),
        displayName: detail.displayName,
        installMode: detail.installMode,
        status: entry?.availability ?? detail.status,
      }
    : null;
  const canManage = permissions.canManageAgent();
  const state = workspaceDerivedState({
    detailLoading: request.loading,
    hasSummary: summary !== null,
    status: summary?.status ?? null,
    maintenance: entry ? entry.maintenance : (detail?.maintenance ?? false),
    hasOpenSession: nav.sessionUuid !== null,
    canManageAgent: canManage,
    canCreateTask: permissions.canCreateTask(),
  });

  // The main area starts at the top of every view.
  const { view, webhookUuid, webhookRunOpen } = nav;
  useEffect(() => {
    mainRef.current?.scrollTo?.({ top: 0 });
  }, [view, webhookUuid, canManage, webhookRunOpen]);

  if (request.failed) {
    const kind = agentLoadFailureOf(request.error);
    return (
      <div className="agent-workspace-page agent-workspace-page--state">
        <ErrorStateCard
          eyebrow={<span className="pnh-iconfont-Agent" aria-hidden="true" />}
          title={t(kind === 'notFound' ? 'workspace.unavailable.notFoundTitle' : 'workspace.unavailable.loadFailedTitle')}
          description={t(kind === 'notFound' ? 'workspace.unavailable.notFoundDescription' : 'workspace.unavailable.loadFailedDescription')}
          action={
            <>
              <Button variant="secondary" onClick={() => setReload((count) => count + 1)}>
                {t('workspace.retry')}
              </Button>
              <Button variant="ghost" onClick={() => void navigate('/agents')}>
                {t('workspace.backToAgents')}
              </Button>
            </>
          }
        />
      </div>
    );
  }

  const newTaskReason = state.canCreateTask
    ? null
    : summary?.status === 'creating'
      ? t('workspace.newTaskCreatingDisabled')
      : state.chatBlocked
        ? t('workspace.newTaskUnavailableDisabled')
        : null;
  const compact = view === 'bot' || view === 'knowledge';

  const confirmDelete = async () => {
    setDeleting(true);
    try {
      await deleteAgentRecord(agentUuid);
      toast.success(tCommon('successToast.delete'));
      void navigate('/agents', { replace: true });
    } catch {
      toast.error(tCommon('httpError.toastTitle'));
      setDeleting(false);
    }
  };

  return (
    <div
      className={cx(
        'agent-workspace-page',
        compact && 'agent-workspace-page--compact-navigation',
        view === 'bot' && 'agent-workspace-page--bot',
        compact && compactOpen && 'agent-workspace-page--navigation-open',
      )}
    >
      {compact && (
        <button type="button" className="agent-workspace-page__compact-toggle" aria-expanded={compactOpen} onClick={() => setCompactOpen((open) => !open)}>
          {summary?.displayName ?? t('workspace.botMode')}
        </button>
      )}
      <WorkspaceSidebar
        summary={summary}
        view={view}
        hrefOf={nav.hrefOf}
        onSwitch={(next) => {
          if (next === 'knowledge') setCompactOpen(false);
          nav.switchView(next);
        }}
        resourcesOpen={resourcesOpen}
        onToggleResources={() => setResourcesOpen((open) => !open)}
        canCreateTask={state.canCreateTask}
        newTaskDisabledReason={newTaskReason}
        onNewTask={() => {
          // A first message handed over from another view belongs to that start only.
          setPendingFirstMessage(null);
          nav.openSession('', 'new-task');
        }}
        newTaskHref={nav.newTaskHref}
        drafting={nav.draftingTask && view === 'chat'}
        taskSection={
          <WorkspaceTaskSection
            agentUuid={agentUuid}
            sessionUuid={nav.sessionUuid}
            canCreateTask={state.canCreateTask}
            onOpenSession={(session, options) => nav.openSession(session, 'session-list', options?.replace)}
            chatOpen={view === 'chat' && !nav.scheduledRunOpen}
            drafting={nav.draftingTask}
            mutationsDisabled={state.mutationsDisabled}
            onCloseSession={nav.closeSession}
            onDisconnectedRunsChange={() => setStatusTrigger((count) => count + 1)}
          />
        }
      />
      <div ref={mainRef} className="agent-workspace-page__main">
        <WorkspaceMain
          agentUuid={agentUuid}
          nav={nav}
          detail={detail}
          detailLoading={request.loading}
          detailError={request.failed}
          summary={summary}
          state={state}
          entryMaintenance={state.maintenance}
          newTaskReason={newTaskReason}
          pendingFirstMessage={pendingFirstMessage}
          onStartChat={
            state.canCreateTask
              ? (message) => {
                  setPendingFirstMessage(message);
                  nav.openSession('', 'new-task');
                }
              : undefined
          }
          onUpgradeStateChange={() => setStatusTrigger((count) => count + 1)}
          onDetailSaved={(next) => request.replace(() => next)}
          deleting={deleting}
          onRequestDelete={() => setDeleteOpen(true)}
        />
      </div>
      <AgentDeleteDialog
        open={deleteOpen}
        agentName={summary?.displayName || agentUuid}
        isSelfHosted={summary?.installMode === 'custom'}
        isDeleting={deleting}
        onConfirm={() => void confirmDelete()}
        onCancel={() => setDeleteOpen(false)}
      />
    </div>
  );
}

import './builtInSlots';
import '../bindings/bindingSlots';
import { useLocale } from '../../../../i18n';
import { usePermissions } from '../../../../permissions/usePermissions';
import { useSessionStore } from '../../../../session/sessionStore';
import { StateEmpty } from '../../../../ui';
import type { AgentDetail } from '../../model/agentDraft';
import { withQuery } from '../../model/workspaceNavigation';
import { useAgentTaskCallbacks } from '../../tasks';
import type { WorkspaceDerivedState } from '../../model/workspaceState';
import { NotAvailableYet } from './NotAvailableYet';
import type { useWorkspaceNavigation } from './useWorkspaceNavigation';
import { WorkspaceProfileView } from './WorkspaceProfileView';
import { workspaceSlotRegistry, type AgentWorkspaceSummary } from './workspaceSlots';

export interface WorkspaceMainProps {
  agentUuid: string;
  nav: ReturnType<typeof useWorkspaceNavigation>;
  detail: AgentDetail | null;
  detailLoading: boolean;
  detailError: boolean;
  summary: AgentWorkspaceSummary | null;
  state: WorkspaceDerivedState;
  entryMaintenance: boolean;
  newTaskReason: string | null;
  pendingFirstMessage: string | null;
  onStartChat: ((firstMessage: string) => void) | undefined;
  onUpgradeStateChange: () => void;
  onDetailSaved: (detail: AgentDetail) => void;
  deleting: boolean;
  onRequestDelete: () => void;
}

const VIEW_TITLES = {
  chat: 'workspace.topbarTitle',
  knowledge: 'workspace.knowledge.title',
  bot: 'workspace.botMode',
  collaboration: 'workspace.collaboration.title',
  scheduledTasks: 'workspace.scheduledTasks.navTitle',
  taskIntake: 'workspace.taskIntake.navTitle',
  skills: 'workspace.skillsTitle',
  mcpServers: 'workspace.mcpServersTitle',
  messageChannels: 'workspace.messageChannels.title',
  profile: 'workspace.profile.title',
} as const;

/** The view of the workspace's main area, with what the page decided for it. */
export function WorkspaceMain(props: WorkspaceMainProps) {
  const { t } = useLocale('agents');
  const permissions = usePermissions();
  const currentUser = useSessionStore((store) => store.currentUser);
  const currentWorkspace = useSessionStore((store) => store.currentWorkspaceUuid);
  const { agentUuid, nav, detail, detailLoading, detailError, summary, state } = props;
  // With no task yet (or a new one started) the chat opens on the new-task draft.
  const drafting = useAgentTaskCallbacks(agentUuid).draftEmptyState !== null;
  const canManage = permissions.canManageAgent();
  const resourceReason = state.readOnlyReason === 'creating' ? t('workspace.resourceNotice.creatingDisabled') : state.unavailable ? t('workspace.resourceNotice.unavailableDisabled') : null;
  const placeholder = <NotAvailableYet title={t(VIEW_TITLES[nav.view])} />;
  const Chat = workspaceSlotRegistry.chat;
  const chatFor = (onBack?: () => void) =>
    Chat ? (
      <Chat
        agentUuid={agentUuid}
        sessionUuid={nav.sessionUuid}
        summary={summary}
        chatMutationsDisabled={state.chatMutationsDisabled}
        maintenance={props.entryMaintenance}
        pendingFirstMessage={props.pendingFirstMessage}
        {...(onBack ? { onBack } : {})}
        onUpgradeStateChange={props.onUpgradeStateChange}
      />
    ) : (
      <NotAvailableYet title={t('workspace.topbarTitle')} />
    );

  switch (nav.view) {
    case 'profile':
      return (
        <WorkspaceProfileView
          canDelete={state.canDeleteAgent}
          detail={detail}
          detailError={detailError}
          detailLoading={detailLoading}
          deleting={props.deleting}
          onRequestDelete={props.onRequestDelete}
          onSaved={props.onDetailSaved}
          readOnlyReason={state.readOnlyReason}
          status={summary?.status ?? detail?.status ?? 'offline'}
        />
      );
    case 'scheduledTasks': {
      const canRead = permissions.canReadScheduledTask();
      if (nav.scheduledRunOpen && canRead) return chatFor(nav.backFromScheduledRun);
      const Scheduled = workspaceSlotRegistry.scheduledTasks;
      if (!Scheduled) return placeholder;
      return (
        <Scheduled
          agentUuid={agentUuid}
          selectedTaskUuid={nav.selectedTaskUuid}
          createDisabled={state.mutationsDisabled}
          createDisabledReason={props.newTaskReason}
          mutationsDisabled={state.mutationsDisabled}
          {...(canRead ? { onOpenDetail: (task: string) => nav.switchView('scheduledTasks', task), onOpenRunSession: nav.openScheduledRun } : {})}
        />
      );
    }
    case 'taskIntake': {
      if (nav.webhookRunOpen) return chatFor(nav.backFromWebhookRun);
      const Intake = workspaceSlotRegistry.taskIntake;
      if (!Intake) return placeholder;
      return (
        <Intake
          key={nav.webhookUuid ?? 'list'}
          agentUuid={agentUuid}
          selectedWebhookUuid={nav.webhookUuid}
          canManage={canManage}
          createDisabled={state.mutationsDisabled}
          mutationsDisabled={state.mutationsDisabled}
          onOpenWebhook={(hook, run) =>
            run
              ? nav.openWebhookRun(hook, { sessionUuid: run.sessionUuid, runUuid: run.runUuid ?? null, messageId: run.messageId ?? null, entry: 'webhook-run', source: 'webhook', sourceType: 'webhook' })
              : nav.openWebhookDetail(hook)
          }
        />
      );
    }
    case 'knowledge': {
      const Knowledge = workspaceSlotRegistry.knowledge;
      const accountUuid = permissions.context.accountUuid;
      if (!Knowledge || !currentWorkspace || !accountUuid) return placeholder;
      return (
        <Knowledge
          key={`${currentWorkspace}:${accountUuid}:${agentUuid}`}
          agentName={summary?.displayName ?? agentUuid}
          workspaceUuid={currentWorkspace}
          accountUuid={accountUuid}
          {...(props.onStartChat ? { onStartChat: props.onStartChat } : {})}
        />
      );
    }
    case 'skills':
    case 'mcpServers': {
      const Bindings = workspaceSlotRegistry[nav.view];
      if (!Bindings) return placeholder;
      return (
        <Bindings
          key={agentUuid}
          agentUuid={agentUuid}
          canManage={nav.view === 'skills' ? permissions.canManageSkill() : permissions.canManageMcp()}
          detail={detail}
          detailError={detailError}
          detailLoading={detailLoading}
          runtimeChangesDisabled={state.mutationsDisabled}
          runtimeChangesDisabledReason={resourceReason}
          onResolveBlocker={() => nav.switchView('profile')}
          onSaved={(uuids) => {
            if (!detail) return;
            props.onDetailSaved(nav.view === 'skills' ? { ...detail, draft: { ...detail.draft, selectedSkillUuids: uuids } } : { ...detail, mcpServerUuids: uuids });
          }}
          returnTo={nav.hrefOf(nav.view)}
        />
      );
    }
    case 'messageChannels': {
      const Channels = workspaceSlotRegistry.messageChannels;
      if (!Channels) return placeholder;
      return (
        <Channels
          agentAvatar={summary?.avatar ?? null}
          agentName={summary?.displayName || agentUuid}
          agentUuid={agentUuid}
          workspaceUuid={detail?.workspaceUuid ?? ''}
          canManage={canManage}
          conversation={{
            account: nav.query.get('channelAccount'),
            session: nav.query.get('channelSession'),
            accountLink: (account) => {
              const next = new URLSearchParams(nav.query);
              next.set('channelAccount', account);
              next.delete('channelSession');
              return withQuery(nav.hrefOf('messageChannels').split('?')[0] ?? '', next);
            },
          }}
          detailError={detailError}
          detailLoading={detailLoading}
          runtimeChangesDisabled={state.mutationsDisabled}
          runtimeChangesDisabledReason={resourceReason}
        />
      );
    }
    case 'collaboration': {
      const Collaboration = workspaceSlotRegistry.collaboration;
      if (!Collaboration) return placeholder;
      const agentWorkspace = detail?.workspaceUuid ?? '';
      const collaborationReason =
        state.readOnlyReason === 'creating' ? t('workspace.collaboration.readOnly.creating') : state.collaborationBlocked ? t('workspace.collaboration.readOnly.unavailable') : null;
      return (
        <Collaboration
          agentDescription={summary?.description ?? ''}
          agentName={summary?.displayName ?? ''}
          agentUuid={agentUuid}
          canManage={permissions.canManageAgentCollaboration({ createdBy: detail?.createdBy ?? null })}
          detailError={detailError}
          detailLoading={detailLoading}
          runtimeChangesDisabled={state.detailPending || state.collaborationBlocked}
          runtimeChangesDisabledReason={collaborationReason}
          workspaceName={agentWorkspace && agentWorkspace === currentWorkspace ? (currentUser?.workspaceInfo?.name ?? '') : ''}
          workspaceUuid={agentWorkspace}
        />
      );
    }
    case 'bot': {
      const Bot = workspaceSlotRegistry.bot;
      if (!Bot) return placeholder;
      return <Bot agentUuid={agentUuid} summary={summary} status={summary?.status ?? null} maintenance={props.entryMaintenance} onUpgradeStateChange={props.onUpgradeStateChange} />;
    }
    case 'chat':
    default:
      if (nav.sessionUuid || nav.draftingTask || drafting) return chatFor();
      return <StateEmpty variant="section" title={t('workspace.chatEmpty.title')} description={t('workspace.chatEmpty.description')} />;
  }
}

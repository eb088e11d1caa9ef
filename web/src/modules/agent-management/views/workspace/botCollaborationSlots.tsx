import { Suspense } from 'react';

import { accountUuidOf } from '../../../../session/currentUser';
import { useSessionStore } from '../../../../session/sessionStore';
import { BotWorkspaceLazy } from '../../bot';
import { AgentCollaborationPanelLazy } from '../../collaboration';
import { registerWorkspaceSlot, type WorkspaceBotSlotProps, type WorkspaceCollaborationSlotProps } from './workspaceSlots';

function BotSlot({ agentUuid, summary, status, maintenance, onUpgradeStateChange }: WorkspaceBotSlotProps) {
  // Another workspace, agent, user or sign-in starts the bot view afresh: nothing of the previous scope is shown.
  const scope = useSessionStore((store) => [store.currentWorkspaceUuid ?? '', accountUuidOf(store.currentUser) ?? '', store.authToken ?? ''].join('\n'));
  return (
    <Suspense fallback={null}>
      <BotWorkspaceLazy
        key={`${scope}\n${agentUuid}`}
        agentUuid={agentUuid}
        agentProfile={{ displayName: summary?.displayName ?? '', avatar: summary?.avatar ?? null }}
        agentRuntimeStatus={status}
        allowMaintenanceQueue={maintenance}
        onAgentUpgradeStateChange={onUpgradeStateChange}
      />
    </Suspense>
  );
}

function CollaborationSlot(props: WorkspaceCollaborationSlotProps) {
  return (
    <Suspense fallback={null}>
      <AgentCollaborationPanelLazy
        key={`${props.workspaceUuid}\n${props.agentUuid}`}
        agentUuid={props.agentUuid}
        agentName={props.agentName}
        agentDescription={props.agentDescription}
        workspaceUuid={props.workspaceUuid}
        workspaceName={props.workspaceName}
        canManage={props.canManage}
        isDetailLoading={props.detailLoading}
        hasDetailError={props.detailError}
        isRuntimeConfigDisabled={props.runtimeChangesDisabled}
        runtimeConfigDisabledReason={props.runtimeChangesDisabledReason}
      />
    </Suspense>
  );
}

registerWorkspaceSlot('bot', BotSlot);
registerWorkspaceSlot('collaboration', CollaborationSlot);

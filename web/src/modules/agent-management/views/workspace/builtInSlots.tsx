import { Suspense } from 'react';

import { MessageChannelsViewLazy } from '../../channels';
import { AgentWorkspaceKnowledgeLazy } from '../../knowledge';
import { AgentTaskList } from '../../tasks';
import { registerWorkspaceSlot, type WorkspaceKnowledgeSlotProps, type WorkspaceMessageChannelsSlotProps } from './workspaceSlots';
import './botCollaborationSlots';

// The knowledge base and the message channels belong to this module; they fill their slots
// the same way the other modules' consoles do, each a lazy chunk of its own.
function KnowledgeSlot({ agentName, workspaceUuid, accountUuid, onStartChat }: WorkspaceKnowledgeSlotProps) {
  return (
    <Suspense fallback={null}>
      {/* A change of workspace, account or agent starts the view afresh, drafts and all. */}
      <AgentWorkspaceKnowledgeLazy
        key={`${workspaceUuid}\n${accountUuid}\n${agentName}`}
        agentName={agentName}
        workspace={workspaceUuid}
        {...(onStartChat ? { onStartChat: (request: { text: string }) => onStartChat(request.text) } : {})}
      />
    </Suspense>
  );
}

function MessageChannelsSlot(props: WorkspaceMessageChannelsSlotProps) {
  const avatar = props.agentAvatar?.type === 'custom' ? props.agentAvatar.imageUrl : undefined;
  return (
    <Suspense fallback={null}>
      <MessageChannelsViewLazy
        agentUuid={props.agentUuid}
        agentName={props.agentName}
        {...(avatar ? { agentAvatar: avatar } : {})}
        workspaceUuid={props.workspaceUuid}
        canManage={props.canManage}
        isRuntimeConfigDisabled={props.runtimeChangesDisabled}
        {...(props.runtimeChangesDisabledReason ? { runtimeConfigDisabledReason: props.runtimeChangesDisabledReason } : {})}
        agentLoading={props.detailLoading}
        agentError={props.detailError}
      />
    </Suspense>
  );
}

registerWorkspaceSlot('knowledge', KnowledgeSlot);
registerWorkspaceSlot('messageChannels', MessageChannelsSlot);
registerWorkspaceSlot('taskList', AgentTaskList);

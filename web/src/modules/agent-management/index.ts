export { moduleRoutes } from './routes';

// What the rest of the app may use of the agents: records, avatars and the workspace's slots.
export { fetchAllAvailableAgents, listAgents, loadAgentDetail, loadAgentStatuses, type AvailableAgentSummary } from './api';
export { LoadingSpinner, type LoadingSpinnerProps } from '../../ui';
export { AgentAvatarView, type AgentAvatarViewProps } from './views/AgentAvatarView';
export { agentAvatarPresets } from './views/agentAvatarPresets';
export { BackChevronIcon } from './views/BackChevronIcon';
export { useAgentDocLink } from './views/useAgentDocLink';
export { useSingleFlight } from './views/useSingleFlight';
export { useLocaleChange } from './views/useLocaleChange';
export { agentDocLinks, type AgentDocLinkName } from './model/agentDocLinks';
export { agentDisplayStatus, presetAvatarId, type AgentAvatar } from './model/agentAvatar';
export { AGENT_DESCRIPTION_MAX_CHARS, AGENT_NAME_MAX_CHARS, AGENT_PROFILE_MAX_CHARS, AgentProfileLengthError, agentProfileErrorMessage } from './model/agentProfile';
export {
  agentWorkspacePath,
  isPlainLeftClick,
  safeReturnPath,
  withReturnTo,
  type RunSessionTarget,
  type WorkspaceView,
} from './model/workspaceNavigation';
export { registerWorkspaceSlot, type AgentWorkspaceSummary, type WorkspaceChatSlotProps, type WorkspaceSlots } from './views/workspace/workspaceSlots';
export type * from './views/workspace/workspaceSlots';
export { getCurrentDeployment, readDeploymentType, INVALID_DEPLOYMENT_TYPE, type DeploymentType } from './model/deployment';
export { TaskDraftHero, useAgentTaskCallbacks, useAgentTaskInputs, loadAgentTasks, type AgentTaskCallbacks, type AgentTaskItem, type DraftSessionChoice, type TaskDraftEmptyState, type TaskEditRequest, type TaskPatch } from './tasks';

import type { ComponentType } from 'react';

import type { AgentAvatar } from '../../model/agentAvatar';
import type { AgentDetail, InstallMode } from '../../model/agentDraft';
import type { RunSessionTarget } from '../../model/workspaceNavigation';

// The views of the workspace that other parts of the app build plug in here. Until one is
// registered, the workspace shows an honest "not available yet" state in its place.

export interface AgentWorkspaceSummary {
  agentUuid: string;
  avatar: AgentAvatar;
  description: string;
  displayName: string;
  installMode: InstallMode;
  status: string;
}

export interface WorkspaceChatSlotProps {
  agentUuid: string;
  sessionUuid: string | null;
  summary: AgentWorkspaceSummary | null;
  chatMutationsDisabled: boolean;
  maintenance: boolean;
  /** The first message of a task started from another view, once. */
  pendingFirstMessage: string | null;
  onBack?: () => void;
  onUpgradeStateChange: () => void;
}

export interface WorkspaceTaskListSlotProps {
  agentUuid: string;
  sessionUuid: string | null;
  canCreateTask: boolean;
  /** `replace`: the address changes in place (a task opened by itself). */
  onOpenSession: (sessionUuid: string, options?: { replace?: boolean }) => void;
  /** The chat view shows, with no scheduled run open. */
  chatOpen?: boolean;
  /** A new task is being drafted. */
  drafting?: boolean;
  mutationsDisabled?: boolean;
  /** The chat view without a session (after the open task was deleted and none is left). */
  onCloseSession?: () => void;
  /** The replies cut by an agent disconnect changed: the agent's status is worth asking again. */
  onDisconnectedRunsChange?: () => void;
}

export interface WorkspaceScheduledTasksSlotProps {
  agentUuid: string;
  selectedTaskUuid: string | null;
  createDisabled: boolean;
  createDisabledReason: string | null;
  mutationsDisabled: boolean;
  onOpenDetail?: (taskUuid: string) => void;
  onOpenRunSession?: (taskUuid: string, target: RunSessionTarget) => void;
}

export interface WorkspaceTaskIntakeSlotProps {
  agentUuid: string;
  selectedWebhookUuid: string | null;
  canManage: boolean;
  createDisabled: boolean;
  mutationsDisabled: boolean;
  /** A row with a session opens its run; any other row its detail. */
  onOpenWebhook: (webhookUuid: string, run: { sessionUuid: string; runUuid?: string | null; messageId?: string | null } | null) => void;
}

export interface WorkspaceKnowledgeSlotProps {
  agentName: string;
  workspaceUuid: string;
  accountUuid: string;
  /** Starts a new task with a first message; absent while no task can be created. */
  onStartChat?: (firstMessage: string) => void;
}

export interface WorkspaceBindingsSlotProps {
  agentUuid: string;
  canManage: boolean;
  detail: AgentDetail | null;
  detailError: boolean;
  detailLoading: boolean;
  runtimeChangesDisabled: boolean;
  /** Why runtime changes are off, when the page knows. */
  runtimeChangesDisabledReason?: string | null;
  onResolveBlocker: () => void;
  onSaved: (uuids: string[]) => void;
  returnTo: string;
}

export interface WorkspaceMessageChannelsSlotProps {
  agentAvatar: AgentAvatar | null;
  agentName: string;
  agentUuid: string;
  workspaceUuid: string;
  canManage: boolean;
  conversation: { account: string | null; session: string | null; accountLink: (account: string) => string };
  detailError: boolean;
  detailLoading: boolean;
  runtimeChangesDisabled: boolean;
  runtimeChangesDisabledReason: string | null;
}

export interface WorkspaceCollaborationSlotProps {
  agentDescription: string;
  agentName: string;
  agentUuid: string;
  canManage: boolean;
  detailError: boolean;
  detailLoading: boolean;
  runtimeChangesDisabled: boolean;
  runtimeChangesDisabledReason: string | null;
  workspaceName: string;
  workspaceUuid: string;
}

export interface WorkspaceBotSlotProps {
  agentUuid: string;
  summary: AgentWorkspaceSummary | null;
  status: string | null;
  maintenance: boolean;
  onUpgradeStateChange: () => void;
}

export interface WorkspaceSlots {
  chat: ComponentType<WorkspaceChatSlotProps>;
  taskList: ComponentType<WorkspaceTaskListSlotProps>;
  scheduledTasks: ComponentType<WorkspaceScheduledTasksSlotProps>;
  taskIntake: ComponentType<WorkspaceTaskIntakeSlotProps>;
  knowledge: ComponentType<WorkspaceKnowledgeSlotProps>;
  skills: ComponentType<WorkspaceBindingsSlotProps>;
  mcpServers: ComponentType<WorkspaceBindingsSlotProps>;
  messageChannels: ComponentType<WorkspaceMessageChannelsSlotProps>;
  collaboration: ComponentType<WorkspaceCollaborationSlotProps>;
  bot: ComponentType<WorkspaceBotSlotProps>;
}

/** The views plugged in so far; the workspace reads them as it draws. */
export const workspaceSlotRegistry: Partial<WorkspaceSlots> = {};

/** Plugs a built view into every agent workspace. */
export function registerWorkspaceSlot<K extends keyof WorkspaceSlots>(name: K, component: WorkspaceSlots[K]): void {
  workspaceSlotRegistry[name] = component;
}

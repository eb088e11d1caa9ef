// The agent's task list and what the chat of an open task reports back to it.
export { AgentTaskList } from './views/AgentTaskList';
export { useAgentTaskCallbacks, type AgentTaskCallbacks, type DraftSessionChoice, type TaskEditRequest } from './views/agentTaskBridge';
export type { TaskDraftCard, TaskDraftEmptyState } from './views/taskDraftEmptyState';
export { TaskDraftHero } from './views/TaskDraftHero';
export { loadAgentTasks, type AgentTaskPage } from './api';
export type { AgentTaskItem } from './model/agentTaskItem';
export type { TaskPatch } from './model/taskOverlays';
export { useAgentTaskInputs, type SessionReplyRunSnapshot, type SessionTitlePatch } from './views/useAgentTaskInputs';

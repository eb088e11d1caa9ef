import { lazy } from 'react';

export type { AgentWorkspaceKnowledgeProps } from './views/base/AgentWorkspaceKnowledge';
export type { KnowledgeChatRequest } from './model/runbookChatRequest';

/** The workspace's knowledge view, loaded when first shown (with the editor and reader). */
export const AgentWorkspaceKnowledgeLazy = lazy(() =>
  import('./views/base/AgentWorkspaceKnowledge').then((module) => ({ default: module.AgentWorkspaceKnowledge })),
);

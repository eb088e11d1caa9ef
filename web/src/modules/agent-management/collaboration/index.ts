import { lazy } from 'react';

export type { AgentCollaborationPanelProps } from './views/AgentCollaborationPanel';

/** The agent-to-agent collaboration console, loaded when first shown. */
export const AgentCollaborationPanelLazy = lazy(() => import('./views/AgentCollaborationPanel').then((module) => ({ default: module.AgentCollaborationPanel })));

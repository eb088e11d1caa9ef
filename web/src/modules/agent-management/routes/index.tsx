import type { RouteObject } from 'react-router';

import { routeHandle, type WorkspaceView } from '../../../app/routes/routeHandle';
import { WebhooksRedirect } from '../../../app/routes/redirects';

// Every page is its own chunk, loaded when its route is first entered.
const loadListPage = async () => ({ Component: (await import('../views/list/AgentListPage')).AgentListPage });
const loadWorkspacePage = async () => ({ Component: (await import('../views/workspace/AgentWorkspacePage')).AgentWorkspacePage });
const loadEditPage = async () => ({ Component: (await import('../views/edit/AgentEditPage')).AgentEditPage });
const loadCreatePage = async () => ({ Component: (await import('../views/create/AgentCreatePage')).AgentCreatePage });

function workspaceRoute(path: string, titleKey: string, workspaceView: WorkspaceView): RouteObject {
  return { path, handle: { ...routeHandle(titleKey, 'agent-management'), workspaceView }, lazy: loadWorkspacePage };
}

// Routes without an element show the shell's placeholder page until their page is built.
export const moduleRoutes: RouteObject[] = [
  { path: '/agents', handle: routeHandle('workspace.pages.agents.title', 'agent-management'), lazy: loadListPage },
  workspaceRoute('/agents/:agentId/workspace/knowledge', 'agents.workspace.knowledge.title', 'knowledge'),
  workspaceRoute('/agents/:agentId/workspace/bot', 'chat.bot.title', 'bot'),
  workspaceRoute('/agents/:agentId/workspace', 'agents.workspace.topbarTitle', 'chat'),
  workspaceRoute('/agents/:agentId/workspace/collaboration', 'agents.workspace.collaboration.title', 'collaboration'),
  workspaceRoute('/agents/:agentId/workspace/scheduled', 'agents.workspace.scheduledTasks.navTitle', 'scheduledTasks'),
  workspaceRoute('/agents/:agentId/workspace/task-intake', 'agents.workspace.taskIntake.navTitle', 'taskIntake'),
  workspaceRoute('/agents/:agentId/workspace/task-intake/:webhookUuid', 'agents.workspace.taskIntake.navTitle', 'taskIntake'),
  workspaceRoute('/agents/:agentId/workspace/scheduled/:scheduledTaskUuid', 'agents.workspace.scheduledTasks.navTitle', 'scheduledTasks'),
  workspaceRoute('/agents/:agentId/workspace/skills', 'agents.workspace.skillsTitle', 'skills'),
  workspaceRoute('/agents/:agentId/workspace/mcp-servers', 'agents.workspace.mcpServersTitle', 'mcpServers'),
  workspaceRoute('/agents/:agentId/workspace/message-channels', 'agents.workspace.messageChannels.title', 'messageChannels'),
  workspaceRoute('/agents/:agentId/workspace/profile', 'agents.workspace.profile.title', 'profile'),
  {
    path: '/agents/:agentId/workspace/webhooks',
    handle: routeHandle('agents.workspace.taskIntake.navTitle', 'agent-management'),
    element: <WebhooksRedirect />,
  },
  { path: '/agents/create', handle: routeHandle('agents.creator.steps.step1.title', 'agent-management'), lazy: loadCreatePage },
  { path: '/agents/:agentId/edit', handle: routeHandle('agents.editor.editTitle', 'agent-management'), lazy: loadEditPage },
];

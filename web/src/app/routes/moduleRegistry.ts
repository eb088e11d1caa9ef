import type { RouteObject } from 'react-router';

import * as agentManagement from '../../modules/agent-management';
import * as chatPlayground from '../../modules/chat-playground';
import * as nativeAuth from '../../modules/native-auth';
import * as settingsCenter from '../../modules/settings-center';
import './workspaceViews';

interface ModuleRoutes {
  moduleRoutes: RouteObject[];
  publicModuleRoutes?: RouteObject[];
}

// Modules in registry order. billing, mcp-management, scheduled-task-management,
// skill-management and task-management have no routes of their own: their pages are reached
// through the agent workspace and the settings centre.
export const ROUTE_MODULES: readonly ModuleRoutes[] = [agentManagement, chatPlayground, nativeAuth, settingsCenter];

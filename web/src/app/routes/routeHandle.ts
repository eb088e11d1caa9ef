// What each route tells the app shell: its title key (title, breadcrumbs and document title),
// its module, and for the agent workspace routes the view of the workspace page it shows.
// Access is decided by the bootstrap gate and the page guards, so no route requires sign-in itself.

export type WorkspaceView =
  | 'chat'
  | 'knowledge'
  | 'bot'
  | 'collaboration'
  | 'scheduledTasks'
  | 'taskIntake'
  | 'skills'
  | 'mcpServers'
  | 'messageChannels'
  | 'profile';

export interface RouteHandle {
  titleKey: string;
  module: string;
  requiresAuth: boolean;
  workspaceView?: WorkspaceView;
}

export function routeHandle(titleKey: string, module: string, requiresAuth = false): RouteHandle {
  return { titleKey, module, requiresAuth };
}

export function isRouteHandle(value: unknown): value is RouteHandle {
  return typeof value === 'object' && value !== null && typeof (value as RouteHandle).titleKey === 'string';
}

import type { RouteObject } from 'react-router';

import { AppShell } from '../shell/AppShell';
import { RouteErrorPage } from '../pages/RouteErrorPage';
import { RoutePlaceholderPage } from '../pages/RoutePlaceholderPage';
import { ROUTE_MODULES } from './moduleRegistry';
import { ReplaceRedirect } from './redirects';
import { routeHandle } from './routeHandle';

/** A route whose page is not built yet shows its title on a plain page. */
function withPlaceholder(route: RouteObject): RouteObject {
  if (route.element !== undefined || route.Component || route.lazy || route.children) return route;
  return { ...route, element: <RoutePlaceholderPage /> };
}

const loadNotFoundPage = async () => ({ Component: (await import('../pages/NotFoundPage')).NotFoundPage });

export function createAppRoutes(): RouteObject[] {
  const shellRoutes = ROUTE_MODULES.flatMap((module) => module.moduleRoutes).map(withPlaceholder);
  const publicRoutes = ROUTE_MODULES.flatMap((module) => module.publicModuleRoutes ?? []).map(withPlaceholder);
  return [
    {
      path: '/',
      element: <AppShell />,
      errorElement: <RouteErrorPage />,
      handle: routeHandle('common.title', 'app-shell'),
      children: [
        { index: true, element: <ReplaceRedirect to="/agents" />, handle: routeHandle('workspace.pages.agents.title', 'agent-management') },
        { path: 'playground/error', element: <RouteErrorPage />, handle: routeHandle('errorDemo.title', 'app-shell') },
        ...shellRoutes,
        { path: '*', lazy: loadNotFoundPage, handle: routeHandle('notFound.title', 'app-shell') },
      ],
    },
    ...publicRoutes.map((route) => ({ ...route, errorElement: <RouteErrorPage /> })),
  ];
}

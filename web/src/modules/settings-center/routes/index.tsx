import { Navigate, useLocation, type RouteObject } from 'react-router';

import { routeHandle } from '../../../app/routes/routeHandle';
import type { SettingsSection } from '../model/sections';

export const SETTINGS_SECTIONS = [
  ['general', 'general'],
  ['clients', 'clients'],
  ['developer-tools', 'developerTools'],
  ['skills', 'skills'],
  ['mcp-servers', 'mcpServers'],
  ['token-stats', 'tokenStats'],
] as const satisfies ReadonlyArray<readonly [string, SettingsSection]>;

/** "/settings" opens the general section; the return path and scope travel along. */
function SettingsRedirect() {
  const { search, state } = useLocation();
  return <Navigate replace to={{ pathname: '/settings/general', search }} state={state as unknown} />;
}

export const moduleRoutes: RouteObject[] = [
  { path: '/settings', handle: routeHandle('settings-center.title', 'settings-center'), element: <SettingsRedirect /> },
  ...SETTINGS_SECTIONS.map(([path, section]) => ({
    path: `/settings/${path}`,
    handle: routeHandle(`settings-center.pages.${section}.title`, 'settings-center'),
    lazy: async () => {
      const { SettingsPage } = await import('../views/SettingsPage');
      return { element: <SettingsPage section={section} /> };
    },
  })),
];

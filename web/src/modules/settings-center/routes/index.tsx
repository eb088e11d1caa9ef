import type { RouteObject } from 'react-router';

import { ReplaceRedirect } from '../../../app/routes/redirects';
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

export const moduleRoutes: RouteObject[] = [
  { path: '/settings', handle: routeHandle('settings-center.title', 'settings-center'), element: <ReplaceRedirect to="/settings/general" /> },
  ...SETTINGS_SECTIONS.map(([path, section]) => ({
    path: `/settings/${path}`,
    handle: routeHandle(`settings-center.pages.${section}.title`, 'settings-center'),
    lazy: async () => {
      const { SettingsPage } = await import('../views/SettingsPage');
      return { element: <SettingsPage section={section} /> };
    },
  })),
];

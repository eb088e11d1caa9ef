import type { RouteObject } from 'react-router';

import { routeHandle } from '../../../app/routes/routeHandle';
import { ReplaceRedirect } from '../../../app/routes/redirects';

export const SETTINGS_SECTIONS = [
  ['general', 'general'],
  ['clients', 'clients'],
  ['developer-tools', 'developerTools'],
  ['skills', 'skills'],
  ['mcp-servers', 'mcpServers'],
  ['token-stats', 'tokenStats'],
] as const;

export const moduleRoutes: RouteObject[] = [
  { path: '/settings', handle: routeHandle('settings-center.title', 'settings-center'), element: <ReplaceRedirect to="/settings/general" /> },
  ...SETTINGS_SECTIONS.map(([path, section]) => ({
    path: `/settings/${path}`,
    handle: routeHandle(`settings-center.pages.${section}.title`, 'settings-center'),
  })),
];

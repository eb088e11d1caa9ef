// The settings centre's sections, their groups and addresses.

export type SettingsSection = 'general' | 'clients' | 'developerTools' | 'skills' | 'mcpServers' | 'tokenStats';
export type SettingsGroup = 'personalConfig' | 'globalConfig';

export interface SectionEntry {
  section: SettingsSection;
  path: string;
  icon: string;
}

export const SETTINGS_GROUPS: ReadonlyArray<{ group: SettingsGroup; items: readonly SectionEntry[] }> = [
  {
    group: 'personalConfig',
    items: [
      { section: 'general', path: '/settings/general', icon: 'pnh-iconfont-Setting' },
      { section: 'clients', path: '/settings/clients', icon: 'settings-clients-nav-icon' },
      { section: 'developerTools', path: '/settings/developer-tools', icon: 'pnh-iconfont-Func' },
    ],
  },
  {
    group: 'globalConfig',
    items: [
      { section: 'skills', path: '/settings/skills', icon: 'pnh-iconfont-Skill' },
      { section: 'mcpServers', path: '/settings/mcp-servers', icon: 'pnh-iconfont-MCP' },
      { section: 'tokenStats', path: '/settings/token-stats', icon: 'pnh-iconfont-Statistics' },
    ],
  },
];

export function isPersonalSection(section: SettingsSection): boolean {
  return section === 'general' || section === 'clients' || section === 'developerTools';
}

/** A section's link: the return path and the session scope travel along. */
export function sectionHref(path: string, returnTo: string, scopeId: string | null): string {
  const params = new URLSearchParams({ returnTo });
  if (scopeId) params.set('sessionScope', scopeId);
  return `${path}?${params}`;
}

import { useEffect, useRef, useState } from 'react';

import { loadAllSkills } from '../api';
import type { SkillItem, SkillScope } from '../model';

export type InstalledGroup = 'built-in' | 'market' | 'custom';
export const INSTALLED_GROUPS: readonly InstalledGroup[] = ['built-in', 'market', 'custom'];
const GROUP_SCOPES: Record<InstalledGroup, SkillScope> = { 'built-in': 'public', market: 'market', custom: 'workspace' };

export interface GroupedSkill {
  item: SkillItem;
  group: InstalledGroup;
}

export interface InstalledSkillsState {
  loading: boolean;
  failed: boolean;
  skills: GroupedSkill[];
}

export function matchesSearch(item: SkillItem, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  return [item.alias, item.name, item.description, item.id, item.skillUuid].filter(Boolean).join(' ').toLowerCase().includes(needle);
}

/** The three scopes, loaded at once whenever a dependency changes; only the latest load applies. */
export function useInstalledSkills(active: boolean, reloadKey: string): InstalledSkillsState {
  const [loaded, setLoaded] = useState<{ key: string; failed: boolean; skills: GroupedSkill[] }>({ key: '', failed: false, skills: [] });
  const epoch = useRef(0);
  useEffect(() => {
    if (!active) return;
    const ticket = ++epoch.current;
    Promise.all(INSTALLED_GROUPS.map(async (group) => (await loadAllSkills(GROUP_SCOPES[group], { showErrorToast: false })).map((item) => ({ item, group })))).then(
      (groups) => ticket === epoch.current && setLoaded({ key: reloadKey, failed: false, skills: groups.flat() }),
      () => ticket === epoch.current && setLoaded((current) => ({ key: reloadKey, failed: true, skills: current.skills })),
    );
  }, [active, reloadKey]);
  return { loading: loaded.key !== reloadKey, failed: loaded.failed, skills: loaded.skills };
}

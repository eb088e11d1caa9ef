// The workspace's skills as the agent's skills view lists them: three groups, one search.
import type { SkillRecord } from '../../../skill-management';

export type SkillGroup = 'builtin' | 'market' | 'custom';
export type SkillGroupFilter = 'all' | SkillGroup;

/** The service's own words when a listed skill names neither uuid nor id. */
export const SKILL_MISSING_ID = '技能接口返回缺少 id 或 uuid';

export const SKILL_GROUP_SCOPES = [
  ['builtin', 'public'],
  ['market', 'market'],
  ['custom', 'workspace'],
] as const;

export interface BindableSkill {
  id: string;
  name: string;
  alias: string;
  description: string;
  icon: string;
  imported: boolean;
  group: SkillGroup;
}

const IMPORTED_SOURCES = new Set(['zip', 'package', 'upload', 'marketplace_install']);

function trimmed(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

function iconOf(record: SkillRecord): string {
  const config = record.icon_config as { type?: unknown; preset?: { icon?: unknown } } | undefined;
  const preset = config && typeof config === 'object' && config.type === 'preset' ? trimmed(config.preset?.icon) : '';
  return preset || trimmed(record.metadata?.icon) || 'spark';
}

/** One listed skill; a record with neither uuid nor id fails the whole list. */
export function readBindableSkill(record: SkillRecord, group: SkillGroup): BindableSkill {
  const id = trimmed(record.uuid) || trimmed(record.id);
  if (!id) throw new Error(SKILL_MISSING_ID);
  const scope = trimmed(record.scope);
  return {
    id,
    name: trimmed(record.name),
    alias: trimmed(record.alias),
    description: trimmed(record.description),
    icon: iconOf(record),
    imported: scope === 'market' || record.original_is_zip === true || IMPORTED_SOURCES.has(trimmed(record.source_type).toLowerCase()),
    group,
  };
}

export function skillDisplayName(skill: Pick<BindableSkill, 'alias' | 'name' | 'id'>): string {
  return skill.alias || skill.name || skill.id;
}

/** The skills of a group (all: built-in, marketplace, custom in this order) matching the search. */
export function filterSkills(skills: readonly BindableSkill[], group: SkillGroupFilter, search: string): BindableSkill[] {
  const needle = search.trim().toLowerCase();
  const order: readonly SkillGroup[] = group === 'all' ? ['builtin', 'market', 'custom'] : [group];
  return order.flatMap((wanted) =>
    skills.filter(
      (skill) =>
        skill.group === wanted &&
        (!needle || [skillDisplayName(skill), skill.alias, skill.description, skill.id].some((field) => field.toLowerCase().includes(needle))),
    ),
  );
}

import { getAgentsByAgentUuidSkillsQuickList, getWorkspaceDataQuickList } from '../../api';
import { firstOf, readArray, readRecord, readTrimmed, type JsonRecord } from '../../chat';
import type { PromptCandidate } from './model/promptEntities';

export const PROMPT_RESOURCE_GROUPS = ['tracing_service', 'dashboard', 'rum_app', 'host', 'container', 'runbook'] as const;
export type PromptResourceGroup = (typeof PROMPT_RESOURCE_GROUPS)[number];

export interface PromptCandidateGroup {
  /** "skill" for the "/" list, else one of the resource groups. */
  type: string;
  items: PromptCandidate[];
  /** Set when this group could not be loaded. */
  failed?: boolean;
}

/** Loads what a trigger offers for an agent: the agent's skills for "/", the six resource groups for "@". */
export type PromptCandidateLoader = (agentUuid: string, trigger: '/' | '@') => Promise<PromptCandidateGroup[]>;

const LIST_KEYS: Readonly<Record<PromptResourceGroup, string>> = {
  tracing_service: 'tracingServiceInfos',
  dashboard: 'dashboardInfos',
  rum_app: 'rumAppInfos',
  host: 'hostInfos',
  container: 'containerInfos',
  runbook: 'runbookInfos',
};
const NAME_KEYS = ['name', 'display_name', 'displayName', 'label', 'title', 'app_name', 'appName', 'service', 'hostname'];
const ID_KEYS = ['id', 'uuid', 'resource_uuid', 'resourceUuid', 'dashboard_uuid', 'dashboardUuid', 'app_id', 'appId', 'note_uuid', 'noteUUID', 'name'];
const MAX_ITEMS_PER_GROUP = 1_000;
const RECENT_WINDOW_MS = 21_600_000;
const CONTAINER_WINDOW_MS = 900_000;

const records = (value: unknown): JsonRecord[] => (readArray(value) ?? []).map(readRecord).filter((entry): entry is JsonRecord => !!entry);

/** The agent's enabled quick skills as "/" candidates: the alias is what the prompt shows. */
export function readSkillCandidates(reply: unknown): PromptCandidate[] {
  const root = readRecord(reply);
  const list = readArray(reply) ?? readArray(root?.data) ?? readArray(root?.skills) ?? readArray(root?.content) ?? [];
  return records(list)
    .filter((skill) => skill.status !== 'disabled' && skill.status !== 'deleted')
    .flatMap((skill) => {
      const id = readTrimmed(skill.uuid);
      const skillName = readTrimmed(skill.name);
      if (!id || !skillName) return [];
      const name = firstOf(readTrimmed, skill.alias, skill.name_key) ?? skillName;
      return [{ kind: 'skill' as const, id, name, skillName }];
    });
}

/** One resource group of a quick-list reply; items without a name are left out, duplicates once. */
export function readResourceCandidates(reply: unknown, type: PromptResourceGroup): PromptCandidate[] {
  const root = readRecord(reply) ?? {};
  const places = [root, readRecord(root.content), readRecord(root.data)].filter((place): place is JsonRecord => !!place);
  let items: JsonRecord[] = [];
  for (const place of places) {
    const found = readArray(place[type]) ?? readArray(place[LIST_KEYS[type]]);
    if (found) {
      items = records(found);
      break;
    }
  }
  const seen = new Set<string>();
  const result: PromptCandidate[] = [];
  for (const item of items.slice(0, MAX_ITEMS_PER_GROUP)) {
    const raw = readRecord(item.raw) ?? {};
    const name = firstOf(readTrimmed, ...NAME_KEYS.map((key) => item[key]), ...NAME_KEYS.map((key) => raw[key]));
    if (!name) continue;
    const reference = readRecord(item.reference);
    const containerId = type === 'container' && reference?.target_kind === 'container' ? readTrimmed(reference.target_id) : undefined;
    const id = containerId ?? firstOf(readTrimmed, ...ID_KEYS.map((key) => item[key])) ?? `${type}:${name}`;
    if (seen.has(id)) continue;
    seen.add(id);
    result.push({ kind: 'reference', id, name, targetKind: type });
  }
  return result;
}

/**
 * The task form's loader, built on the catalogue operations: one page of each resource group
 * over the recent window the chat composer also uses.
 */
export const loadPromptCandidates: PromptCandidateLoader = async (agentUuid, trigger) => {
  if (trigger === '/') {
    if (agentUuid.trim() === '') return [{ type: 'skill', items: [] }];
    const reply = await getAgentsByAgentUuidSkillsQuickList({ agent_uuid: agentUuid }, undefined, { showErrorToast: false });
    return [{ type: 'skill', items: readSkillCandidates(reply) }];
  }
  const end = Date.now();
  return Promise.all(
    PROMPT_RESOURCE_GROUPS.map(async (type) => {
      const start = end - (type === 'container' ? CONTAINER_WINDOW_MS : RECENT_WINDOW_MS);
      try {
        const reply = await getWorkspaceDataQuickList(
          { end, pageIndex: 1, pageSize: MAX_ITEMS_PER_GROUP, start, types: type },
          { showErrorToast: false },
        );
        return { type, items: readResourceCandidates(reply, type) };
      } catch {
        return { type, items: [], failed: true };
      }
    }),
  );
};

import { fetchSkillList, getAgentsByAgentUuidSkillsQuickList } from '../../../api';
import { isRecord, readArray, readRecord, readTrimmed } from '../../../chat/events/read';

export interface QuickSkill {
  id: string;
  skillUuid: string;
  name: string;
  alias: string;
  categoryKeys: string[];
  description?: string;
  icon?: string;
}

const MAX_SKILLS = 500;

function stringList(value: unknown): string[] {
  return (readArray(value) ?? []).map((entry) => readTrimmed(entry)).filter((entry): entry is string => entry !== undefined).slice(0, 32);
}

function rowsOf(reply: unknown): unknown[] {
  const record = readRecord(reply);
  return (readArray(reply) ?? readArray(record?.data) ?? readArray(record?.items) ?? readArray(record?.skills) ?? []).slice(0, MAX_SKILLS);
}

/** The agent's enabled skills for "/" requests. */
export async function fetchChatPlaygroundAgentQuickSkills(agentUuid: string): Promise<QuickSkill[]> {
  const agent = agentUuid.trim();
  if (!agent) return [];
  const reply = await getAgentsByAgentUuidSkillsQuickList({ agent_uuid: agent }, undefined, { showErrorToast: false });
  return rowsOf(reply).flatMap((row): QuickSkill[] => {
    if (!isRecord(row)) return [];
    const status = readTrimmed(row.status);
    if (status === 'disabled' || status === 'deleted') return [];
    const uuid = readTrimmed(row.uuid);
    if (!uuid) throw new Error('Agent skill quick_list 接口返回缺少 skill uuid');
    const name = readTrimmed(row.name) ?? uuid;
    const description = readTrimmed(row.description);
    const icon = readTrimmed(readRecord(row.metadata)?.icon);
    return [{ id: uuid, skillUuid: uuid, name, alias: readTrimmed(row.alias) ?? readTrimmed(row.name_key) ?? name, categoryKeys: stringList(row.scope), ...(description ? { description } : {}), ...(icon ? { icon } : {}) }];
  });
}

/** Without an agent: the workspace's public skills. */
export async function fetchPublicQuickSkills(): Promise<QuickSkill[]> {
  const reply = await fetchSkillList({ page: 1, page_size: 24, scope: 'public' }, { showErrorToast: false });
  return rowsOf(reply).flatMap((row): QuickSkill[] => {
    if (!isRecord(row)) return [];
    const uuid = readTrimmed(row.uuid) ?? readTrimmed(row.id);
    if (!uuid) throw new Error('技能接口返回缺少 skill uuid');
    const name = readTrimmed(row.name) ?? uuid;
    const description = readTrimmed(row.description);
    return [{ id: uuid, skillUuid: uuid, name, alias: readTrimmed(row.alias) ?? name, categoryKeys: stringList(row.tags), ...(description ? { description } : {}) }];
  });
}

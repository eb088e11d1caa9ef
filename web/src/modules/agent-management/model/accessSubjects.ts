import { isRecord, readArray, readRecord, readTrimmed } from '../../../chat';
import type { AgentDetail } from './agentDraft';

// Who may use an agent: "*" (every member), "user:<account id>" or "role:<role id>".

export const ALL_MEMBERS_ENTRY = '*';
export const ALL_MEMBERS_OPTION = '__all_members__';
export const ACCESS_OPTIONS_PAGE_SIZE = 50;

export interface AccessSubjectOption {
  id: string;
  kind: 'member' | 'role';
  label: string;
  description?: string;
  isLoading?: boolean;
}

export function accessEntryOf(option: Pick<AccessSubjectOption, 'id' | 'kind'>): string {
  return `${option.kind === 'member' ? 'user' : 'role'}:${option.id}`;
}

function firstText(record: Record<string, unknown>, keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const text = readTrimmed(record[key]);
    if (text !== undefined) return text;
  }
  return undefined;
}

const LABEL_KEYS = ['display_name', 'displayName', 'name', 'label', 'title'];

function roleOption(value: unknown): AccessSubjectOption | undefined {
  if (typeof value === 'string') {
    const text = value.trim();
    return text ? { id: text, kind: 'role', label: text } : undefined;
  }
  if (!isRecord(value)) return undefined;
  const id = firstText(value, ['role_uuid', 'roleUUID', 'uuid', 'id', 'key', 'value', 'name']);
  const label = firstText(value, LABEL_KEYS);
  if (id === undefined || label === undefined) return undefined;
  const description = firstText(value, ['desc', 'description']);
  return { id, kind: 'role', label, ...(description !== undefined ? { description } : {}) };
}

function memberOption(value: unknown): AccessSubjectOption | undefined {
  if (!isRecord(value)) return undefined;
  const id = firstText(value, ['user_uuid', 'userUUID', 'account_uuid', 'accountUUID', 'uuid', 'id', 'account', 'key', 'value']);
  if (id === undefined || !id.startsWith('acnt_')) return undefined;
  const label = firstText(value, [...LABEL_KEYS, 'account']) ?? id;
  const extra = [readTrimmed(value.username), readTrimmed(value.email)].filter((text): text is string => text !== undefined && text !== label);
  return { id, kind: 'member', label, ...(extra.length > 0 ? { description: extra.join(' / ') } : {}) };
}

function listOf(content: Record<string, unknown> | undefined, key: string): unknown[] {
  return readArray(readRecord(content?.[key])?.data) ?? [];
}

/** Roles first, then members, each once, then narrowed to the search text. */
export function accessSubjectOptionsOf(reply: unknown, searchText = ''): AccessSubjectOption[] {
  const outer = readRecord(reply);
  const content = readRecord(outer?.content) ?? outer;
  const seen = new Set<string>();
  const options: AccessSubjectOption[] = [];
  const candidates = [...listOf(content, 'roleInfos').map(roleOption), ...listOf(content, 'acntInfos').map(memberOption)];
  for (const option of candidates) {
    if (!option) continue;
    const key = `${option.kind}:${option.id}`;
    if (seen.has(key)) continue;
    seen.add(key);
    options.push(option);
  }
  const query = searchText.trim().toLowerCase();
  if (!query) return options;
  return options.filter((option) => [option.label, option.description ?? '', option.id].join(' ').toLowerCase().includes(query));
}

/** The account id of a creator: "user:<id>" or a bare id; any other prefix names none. */
export function creatorIdOf(detail: Pick<AgentDetail, 'creatorInfo' | 'createdBy'>): string | null {
  if (detail.creatorInfo.uuid) return detail.creatorInfo.uuid;
  const createdBy = detail.createdBy.trim();
  if (createdBy.startsWith('user:')) return createdBy.slice('user:'.length).trim() || null;
  if (createdBy && !createdBy.includes(':')) return createdBy;
  return null;
}

export function resolveCreatorOption(
  detail: Pick<AgentDetail, 'creatorInfo' | 'createdBy'> | null,
  options: readonly AccessSubjectOption[],
  previous: AccessSubjectOption | null,
  { allowIdFallback, isLoading }: { allowIdFallback: boolean; isLoading: boolean },
): AccessSubjectOption | null {
  if (!detail) return null;
  const id = creatorIdOf(detail);
  if (!id) return null;
  const fromOptions = options.find((option) => option.kind === 'member' && option.id === id)?.label;
  const fromPrevious = previous && previous.kind === 'member' && previous.id === id && previous.label && previous.label !== id ? previous.label : undefined;
  const label = detail.creatorInfo.email ?? detail.creatorInfo.name ?? fromOptions ?? fromPrevious;
  if (label) return { id, kind: 'member', label };
  if (isLoading) return { id, kind: 'member', label: '', isLoading: true };
  if (!allowIdFallback) return null;
  return { id, kind: 'member', label: id };
}

/**
 * The permission set after a change in the access select: "All Members" alone gives ["*"];
 * otherwise the creator's entry first, then the chosen entries, each once.
 */
export function accessSelectionOf(chosen: readonly string[], previous: readonly string[], creatorEntry: string | null): string[] {
  const choseAll = chosen.includes(ALL_MEMBERS_OPTION) && !previous.includes(ALL_MEMBERS_ENTRY);
  if (choseAll) return [ALL_MEMBERS_ENTRY];
  const entries = chosen.filter((value) => value !== ALL_MEMBERS_OPTION && value !== ALL_MEMBERS_ENTRY);
  return [...new Set([...(creatorEntry ? [creatorEntry] : []), ...entries])];
}

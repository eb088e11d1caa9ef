import { readArray, readBoolean, readNumber, readRecord, readString, readTrimmed } from '../../../chat';
import { agentDisplayStatus, buildIconConfig, iconFieldsOfRecord, type IconConfig, type IconType } from './agentAvatar';
import { AGENT_DESCRIPTION_MAX_CHARS, assertAgentProfileLength, type AgentProfileTexts } from './agentProfile';
import { runtimeSnapshotFromRecord, type AgentRuntimeSnapshot } from './agentRuntimeSnapshot';

export type LimitPeriod = string;
export type InstallMode = 'custom' | 'managed_vm';

/** The profile editor's state of one agent. */
export interface AgentDraft {
  description: string;
  icon: string;
  iconType: IconType;
  url: string;
  iconKey: string;
  avatarFile: File | null;
  scene: string;
  soul: string;
  restriction: string;
  selectedMembers: string[];
  selectedSkillUuids: string[];
  status: string;
  tokenLimitEnabled: boolean;
  tokenLimitPeriod: LimitPeriod;
  tokenLimitValue: string;
  callLimitEnabled: boolean;
  callLimitPeriod: LimitPeriod;
  callLimitValue: string;
}

/** The profile texts being edited, beside the stored ones of the draft. */
export type AgentNotes = AgentProfileTexts;

export function defaultAgentDraft(): AgentDraft {
  return {
    description: '',
    icon: 'agent-1',
    iconType: 'preset',
    url: '',
    iconKey: '',
    avatarFile: null,
    scene: 'default',
    soul: '',
    restriction: '',
    selectedMembers: [],
    selectedSkillUuids: [],
    status: 'offline',
    tokenLimitEnabled: false,
    tokenLimitPeriod: 'day',
    tokenLimitValue: '',
    callLimitEnabled: false,
    callLimitPeriod: 'day',
    callLimitValue: '',
  };
}

export interface CreatorInfo {
  email: string | null;
  iconUrl: string | null;
  kind: string | null;
  mobile: string | null;
  name: string | null;
  uuid: string | null;
}

export interface AgentDetail {
  agentUuid: string;
  workspaceUuid: string;
  displayName: string;
  draft: AgentDraft;
  notes: AgentNotes;
  scene: string;
  status: string;
  maintenance: boolean;
  installMode: InstallMode;
  mcpServerUuids: string[];
  createdBy: string;
  creatorInfo: CreatorInfo;
  createdAt: string;
  updatedBy: string;
  updatorInfo: CreatorInfo;
  updatedAt: string;
  runtimeSnapshot: AgentRuntimeSnapshot;
}

export function installModeOf(value: unknown): InstallMode {
  return value === 'custom' ? 'custom' : 'managed_vm';
}

/** Trimmed, blank entries dropped, each once. */
export function uniqueTrimmed(value: unknown): string[] {
  const list = (readArray(value) ?? []).map((entry) => readTrimmed(entry)).filter((entry): entry is string => entry !== undefined);
  return [...new Set(list)];
}

export function cutDescription(text: string): string {
  return text.trim().slice(0, AGENT_DESCRIPTION_MAX_CHARS);
}

function creatorInfoOf(value: unknown): CreatorInfo {
  const info = readRecord(value);
  const text = (key: string) => readTrimmed(info?.[key]) ?? null;
  return {
    email: text('email'),
    iconUrl: text('icon_url') ?? text('iconUrl'),
    kind: text('kind') ?? text('type'),
    mobile: text('mobile'),
    name: text('name') ?? text('display_name'),
    uuid: text('uuid'),
  };
}

function limitValue(value: unknown): string {
  const number = readNumber(value);
  if (number !== undefined) return String(number);
  return readTrimmed(value) ?? '';
}

function profileText(profile: Record<string, unknown> | undefined, name: 'soul' | 'restriction'): string {
  return readString(readRecord(profile?.[name])?.content) ?? '';
}

export function agentDetailOf(record: Record<string, unknown>): AgentDetail {
  const metadata = readRecord(record.metadata);
  const profile = readRecord(metadata?.agent_profile);
  const usage = readRecord(readRecord(record.model_extra_config)?.usage_limit);
  const tokens = readRecord(usage?.token_limit);
  const calls = readRecord(usage?.call_limit);
  const scene = readTrimmed(metadata?.scene) ?? 'default';
  const status = agentDisplayStatus(readTrimmed(record.status) ?? 'offline');
  const soul = profileText(profile, 'soul');
  const restriction = profileText(profile, 'restriction');
  const draft: AgentDraft = {
    ...defaultAgentDraft(),
    ...iconFieldsOfRecord(record),
    description: readString(record.description) ?? '',
    scene,
    soul,
    restriction,
    selectedMembers: (readArray(record.permission_set) ?? []).filter((entry): entry is string => typeof entry === 'string'),
    selectedSkillUuids: uniqueTrimmed(record.skill_uuids),
    status,
    tokenLimitEnabled: readBoolean(tokens?.enabled) === true,
    tokenLimitPeriod: readTrimmed(tokens?.period) ?? 'day',
    tokenLimitValue: limitValue(tokens?.max_tokens),
    callLimitEnabled: readBoolean(calls?.enabled) === true,
    callLimitPeriod: readTrimmed(calls?.period) ?? 'day',
    callLimitValue: limitValue(calls?.max_calls),
  };
  const agentUuid = readTrimmed(record.uuid) ?? '';
  return {
    agentUuid,
    workspaceUuid: readTrimmed(record.workspace_uuid) ?? '',
    displayName: readTrimmed(record.name) ?? agentUuid,
    draft,
    notes: { soul: soul.trim(), restriction: restriction.trim() },
    scene,
    status,
    maintenance: record.maintenance === true,
    installMode: installModeOf(record.install_mode),
    mcpServerUuids: uniqueTrimmed(record.mcp_uuids),
    createdBy: readTrimmed(record.created_by) ?? '',
    creatorInfo: creatorInfoOf(record.creator_info),
    createdAt: readTrimmed(record.created_at) ?? '',
    updatedBy: readTrimmed(record.updated_by) ?? '',
    updatorInfo: creatorInfoOf(record.updator_info),
    updatedAt: readTrimmed(record.updated_at) ?? '',
    runtimeSnapshot: runtimeSnapshotFromRecord(record),
  };
}

export interface UsageLimits {
  usage_limit: {
    token_limit: { enabled: boolean; period: string; max_tokens?: number };
    call_limit: { enabled: boolean; period: string; max_calls?: number };
  };
}

function limitNumber(enabled: boolean, value: string): number | undefined {
  if (!enabled || value.trim() === '') return undefined;
  const number = Number(value.trim());
  return Number.isFinite(number) ? number : undefined;
}

export function buildUsageLimits(draft: AgentDraft): UsageLimits {
  const maxTokens = limitNumber(draft.tokenLimitEnabled, draft.tokenLimitValue);
  const maxCalls = limitNumber(draft.callLimitEnabled, draft.callLimitValue);
  return {
    usage_limit: {
      token_limit: { enabled: draft.tokenLimitEnabled, period: draft.tokenLimitPeriod, ...(maxTokens !== undefined ? { max_tokens: maxTokens } : {}) },
      call_limit: { enabled: draft.callLimitEnabled, period: draft.callLimitPeriod, ...(maxCalls !== undefined ? { max_calls: maxCalls } : {}) },
    },
  };
}

export interface AgentMetadataBody {
  scene: string;
  agent_profile: { soul: { content: string }; restriction: { content: string } };
}

/** Refuses a text over the limit; an emptied boundaries text keeps the stored one. */
export function buildAgentMetadata(draft: AgentDraft, notes: AgentNotes): AgentMetadataBody {
  assertAgentProfileLength(notes);
  const soul = notes.soul.trim();
  const restriction = notes.restriction.trim() || draft.restriction.trim();
  assertAgentProfileLength({ soul, restriction });
  return { scene: draft.scene.trim() || 'default', agent_profile: { soul: { content: soul }, restriction: { content: restriction } } };
}

export interface AgentWriteBody {
  description?: string;
  icon_config: IconConfig;
  install_mode?: string;
  model_extra_config: UsageLimits;
  metadata: AgentMetadataBody;
  name: string;
  permission_set: string[];
}

export function buildAgentWriteBody({
  draft,
  installMode,
  name,
  notes,
}: {
  draft: AgentDraft;
  installMode?: string;
  name: string;
  notes: AgentNotes;
}): AgentWriteBody {
  const description = cutDescription(draft.description);
  return {
    ...(description ? { description } : {}),
    icon_config: buildIconConfig(draft),
    ...(installMode !== undefined ? { install_mode: installMode } : {}),
    model_extra_config: buildUsageLimits(draft),
    metadata: buildAgentMetadata(draft, notes),
    name: name.trim(),
    permission_set: draft.selectedMembers,
  };
}

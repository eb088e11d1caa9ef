import { fetchAvailableAgentList } from '../../api';
import { isRecord, readArray, readNumber, readRecord, readTrimmed } from '../events/read';
import type { ParticipantAvatar } from './participants';

/** An agent of the workspace as the agent pickers and the chat's participants show it. */
export interface AvailableAgentSummary {
  agentUuid: string;
  alias: string;
  avatar: ParticipantAvatar;
  availability: string;
  displayName: string;
}

const PRESET_AVATARS: ReadonlySet<string> = new Set(['agent-1', 'agent-2', 'agent-3', 'agent-4', 'agent-5', 'agent-6', 'agent-7', 'agent-8']);
const ALL_AGENTS_PAGE_SIZE = 100;

/** The id of one of the eight preset avatars, else null. */
export function presetAvatarId(value: unknown): string | null {
  return typeof value === 'string' && PRESET_AVATARS.has(value) ? value : null;
}

/** Deleted agents show as offline; every other status as it is. */
export function agentDisplayStatus(status: string): string {
  return status === 'deleted' || status === 'deleting' ? 'offline' : status;
}

/** The avatar of a list row: its custom image when it has one, else its preset, else "agent-1". */
export function agentRowAvatar(row: Record<string, unknown>): ParticipantAvatar {
  const config = readRecord(row.icon_config);
  // The older avatar form, read only when the record has no `icon_config`.
  const older = readRecord(row.iconInfo) ?? readRecord(row.icon_info) ?? readRecord(row.icon);
  const customUrl = config ? readTrimmed(readRecord(config.custom)?.icon_url) : readTrimmed(older?.url);
  if (customUrl !== undefined) return { type: 'custom', imageUrl: customUrl };
  const icon = presetAvatarId(readRecord(config?.preset)?.icon) ?? presetAvatarId(config?.icon) ?? presetAvatarId(older?.icon);
  return { type: 'preset', icon: icon ?? 'agent-1' };
}

function summaryOf(value: unknown): AvailableAgentSummary | undefined {
  if (!isRecord(value)) return undefined;
  const agentUuid = readTrimmed(value.uuid) ?? readTrimmed(value.agent_uuid);
  if (agentUuid === undefined) return undefined;
  return {
    agentUuid,
    alias: readTrimmed(value.alias) ?? '',
    avatar: agentRowAvatar(value),
    availability: agentDisplayStatus(readTrimmed(value.status) ?? 'offline'),
    displayName: readTrimmed(value.name) ?? readTrimmed(value.display_name) ?? agentUuid,
  };
}

async function availableAgentPage(pageSize: number): Promise<{ rows: unknown[]; total: number | undefined }> {
  const reply = readRecord(await fetchAvailableAgentList({ page: 1, page_size: pageSize }, { showErrorToast: false }));
  return { rows: readArray(reply?.data) ?? [], total: readNumber(readRecord(reply?.pageInfo)?.totalCount) };
}

/**
 * Every agent the workspace may talk to: the first 100 of every status, and when the service
 * holds more, all of them in one page of the reported total.
 */
export async function fetchAllAvailableAgents(): Promise<AvailableAgentSummary[]> {
  const first = await availableAgentPage(ALL_AGENTS_PAGE_SIZE);
  const { total } = first;
  const rows = total !== undefined && total > ALL_AGENTS_PAGE_SIZE && total > first.rows.length ? (await availableAgentPage(total)).rows : first.rows;
  return rows.map(summaryOf).filter((agent): agent is AvailableAgentSummary => agent !== undefined);
}

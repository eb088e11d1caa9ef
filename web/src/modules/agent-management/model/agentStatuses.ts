import { isRecord, readTrimmed } from '../../../chat';
import { agentDisplayStatus } from './agentAvatar';

export const AGENT_STATUSES = ['creating', 'idle', 'busy', 'offline', 'payment_failed', 'suspend'] as const;
export type AgentStatus = (typeof AGENT_STATUSES)[number];

export interface AgentStatusEntry {
  agentUuid: string;
  availability: string;
  maintenance: boolean;
  updatedAt: string;
}

export function agentStatusEntryOf(value: unknown): AgentStatusEntry | undefined {
  if (!isRecord(value)) return undefined;
  const agentUuid = readTrimmed(value.agent_uuid);
  const status = readTrimmed(value.status);
  if (agentUuid === undefined || status === undefined) return undefined;
  return { agentUuid, availability: agentDisplayStatus(status), maintenance: value.maintenance === true, updatedAt: readTrimmed(value.updated_at) ?? '' };
}

/** The uuids a statuses request names: trimmed, blanks and repeats dropped. */
export function statusRequestUuids(uuids: readonly string[]): string[] {
  return [...new Set(uuids.map((uuid) => uuid.trim()).filter(Boolean))];
}

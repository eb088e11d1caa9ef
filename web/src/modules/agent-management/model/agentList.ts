import { isRecord, readNumber, readRecord, readTrimmed } from '../../../chat';
import { agentDisplayStatus, agentRowAvatar, type AgentAvatar } from './agentAvatar';
import { installModeOf, type InstallMode } from './agentDraft';
import { AGENT_STATUSES, type AgentStatusEntry } from './agentStatuses';

export const AGENT_LIST_PAGE_SIZE = 24;
export const STATUS_POLL_INTERVAL_MS = 10_000;
export const STATUS_POLL_MAX_ROUNDS = 10;

export type AgentStatusFilter = 'all' | (typeof AGENT_STATUSES)[number];

export interface AgentListItem {
  activeTaskCount: number;
  alias: string;
  availability: string;
  agentUuid: string;
  avatar: AgentAvatar;
  description: string;
  displayName: string;
  id: string;
  installMode: InstallMode;
  updatedAt: string;
  workspaceUuid: string;
}

export interface AgentListPage {
  items: AgentListItem[];
  page: number;
  pageCount: number;
  pageSize: number;
  total: number;
}

export function agentStatusFilterOf(value: string | null | undefined): AgentStatusFilter {
  return (AGENT_STATUSES as readonly string[]).includes(value ?? '') ? (value as AgentStatusFilter) : 'all';
}

export function agentListItemOf(value: unknown): AgentListItem | undefined {
  if (!isRecord(value)) return undefined;
  const agentUuid = readTrimmed(value.uuid);
  if (agentUuid === undefined) return undefined;
  const workspaceUuid = readTrimmed(value.workspace_uuid) ?? '';
  const count = readNumber(value.active_session_count);
  return {
    activeTaskCount: count !== undefined && Number.isFinite(count) ? Math.max(0, Math.floor(count)) : 0,
    alias: readTrimmed(value.alias) ?? '',
    availability: agentDisplayStatus(readTrimmed(value.status) ?? 'offline'),
    agentUuid,
    avatar: agentRowAvatar(value),
    description: readTrimmed(value.description) ?? '',
    displayName: readTrimmed(value.name) ?? agentUuid,
    id: `${agentUuid}-${workspaceUuid}`,
    installMode: installModeOf(value.install_mode),
    updatedAt: readTrimmed(value.updated_at) ?? '',
    workspaceUuid,
  };
}

export function pageCountOf(total: number, pageSize: number): number {
  return Math.max(1, Math.ceil(total / Math.max(1, pageSize)));
}

/** A list reply {data, pageInfo} as a page; with a status filter, rows of other statuses are dropped. */
export function agentListPageOf(rows: readonly unknown[], pageInfo: { pageIndex: number; totalCount: number }, pageSize: number, status: AgentStatusFilter): AgentListPage {
  const items = rows.map(agentListItemOf).filter((item): item is AgentListItem => item !== undefined);
  const total = Math.max(0, pageInfo.totalCount);
  return {
    items: status === 'all' ? items : items.filter((item) => item.availability === status),
    page: pageInfo.pageIndex,
    pageCount: pageCountOf(total, pageSize),
    pageSize,
    total,
  };
}

export interface AgentCreateCheck {
  activeAgentCount: number | null;
  agentLimit: number | null;
  agentLimitReached: boolean;
  canCreateAgent: boolean;
  planCode: string;
}

function finiteOrNull(value: unknown): number | null {
  const number = readNumber(value);
  return number !== undefined && Number.isFinite(number) ? number : null;
}

export function agentCreateCheckOf(value: unknown): AgentCreateCheck {
  const record = readRecord(value);
  return {
    activeAgentCount: finiteOrNull(record?.activeAgentCount),
    agentLimit: finiteOrNull(record?.agentLimit),
    agentLimitReached: record?.agentLimitReached === true,
    canCreateAgent: record?.canCreateAgent === true,
    planCode: readTrimmed(record?.planCode) ?? '',
  };
}

export interface ListState {
  rows: AgentListItem[];
  page: number;
  pageCount: number;
  total: number;
}

export interface StatusRoundResult extends ListState {
  /** The page to show instead, when the round emptied this one. */
  fallbackPage: number | null;
  /** Page 1 emptied while agents remain: reload it. */
  reload: boolean;
}

/** Merges one poll round into the rows; with a status filter, rows that left it go. */
export function mergeStatusRound(state: ListState, entries: readonly AgentStatusEntry[], filter: AgentStatusFilter): StatusRoundResult {
  const byUuid = new Map(entries.map((entry) => [entry.agentUuid, entry]));
  let removed = 0;
  const rows: AgentListItem[] = [];
  for (const row of state.rows) {
    const entry = byUuid.get(row.agentUuid);
    const next =
      entry && (entry.availability !== row.availability || (entry.updatedAt && entry.updatedAt !== row.updatedAt))
        ? { ...row, availability: entry.availability, updatedAt: entry.updatedAt || row.updatedAt }
        : row;
    if (filter !== 'all' && next.availability !== filter) {
      removed += 1;
      continue;
    }
    rows.push(next);
  }
  if (removed === 0) return { ...state, rows, fallbackPage: null, reload: false };
  const total = Math.max(0, state.total - removed);
  const pageCount = pageCountOf(total, AGENT_LIST_PAGE_SIZE);
  const emptied = rows.length === 0 && total > 0;
  return {
    rows,
    page: state.page,
    pageCount,
    total,
    fallbackPage: emptied && state.page > 1 ? state.page - 1 : null,
    reload: emptied && state.page <= 1,
  };
}

// The task list requests. Replies are read here, where they enter; the views get task rows only.
import '../../../app/zodPolicy';
import { z } from 'zod';

import { createSession, deleteSession, fetchSessionList, postSessionsSummary } from '../../../api';
import { readTrimmed, type JsonRecord } from '../../../chat';
import { agentTaskItemOf, isAgentTaskSession, sessionUuidOf, type AgentTaskItem } from './model/agentTaskItem';

export const TASK_PAGE_SIZE = 20;

const objectRows = z
  .array(z.unknown())
  .catch([])
  .transform((rows) => rows.filter((row): row is JsonRecord => typeof row === 'object' && row !== null && !Array.isArray(row)));
const positive = z.number().finite().positive().optional().catch(undefined);
const listReply = z
  .looseObject({ data: objectRows, pageInfo: z.looseObject({ pageSize: positive, totalCount: z.number().finite().nonnegative().optional().catch(undefined) }).catch({}) })
  .catch({ data: [], pageInfo: {} });
const summaryReply = z.looseObject({ data: objectRows }).catch({ data: [] });

export type TaskListStatus = 'active' | 'completed';

export interface LoadAgentTasksInput {
  page?: number;
  pageSize?: number;
  refreshSessionUuids?: ReadonlySet<string>;
  status?: TaskListStatus;
  signal?: AbortSignal;
}

export interface AgentTaskPage {
  hasMore: boolean;
  items: AgentTaskItem[];
  page: number;
  pageCount: number;
  pageSize: number;
  total: number;
}

/** Summary entries by trimmed session uuid; a failed request leaves the rows without summaries. */
export async function fetchTaskSummaries(sessionUuids: readonly string[], signal?: AbortSignal): Promise<Map<string, JsonRecord>> {
  const uuids = [...new Set(sessionUuids.map((uuid) => uuid.trim()).filter(Boolean))];
  const entries = new Map<string, JsonRecord>();
  if (uuids.length === 0) return entries;
  const reply = summaryReply.parse(await postSessionsSummary({ session_uuids: uuids }, { showErrorToast: false, ...(signal ? { signal } : {}) }));
  for (const entry of reply.data) {
    const uuid = readTrimmed(entry.session_uuid);
    if (uuid) entries.set(uuid, entry);
  }
  return entries;
}

/**
 * The user's tasks with an agent, from `page` on. Bot sessions are skipped, and the loader reads
 * on until it has a page's worth of rows or the pages end; a refresh reads one page only.
 */
export async function loadAgentTasks(agentUuid: string, input: LoadAgentTasksInput = {}): Promise<AgentTaskPage> {
  const status = input.status ?? 'active';
  const wanted = input.pageSize ?? TASK_PAGE_SIZE;
  const refresh = input.refreshSessionUuids;
  const options = { showErrorToast: false, ...(input.signal ? { signal: input.signal } : {}) };
  let page = Math.max(1, Math.floor(input.page ?? 1));
  const kept: JsonRecord[] = [];
  let pageSize = TASK_PAGE_SIZE;
  let total = 0;
  let pageCount = 1;
  for (;;) {
    const query = { page, page_size: TASK_PAGE_SIZE, participant_id: `agent:${agentUuid}`, status };
    const reply = listReply.parse(await fetchSessionList(query, options));
    pageSize = reply.pageInfo.pageSize ?? TASK_PAGE_SIZE;
    total = reply.pageInfo.totalCount ?? 0;
    pageCount = Math.max(1, Math.ceil(total / pageSize));
    for (const session of reply.data) {
      if (!isAgentTaskSession(session, agentUuid)) continue;
      if (refresh && !refresh.has(sessionUuidOf(session))) continue;
      kept.push(session);
    }
    if (refresh || kept.length >= wanted || page >= pageCount || reply.data.length === 0) break;
    page += 1;
  }
  const summaries = kept.length > 0 ? await fetchTaskSummaries(kept.map(sessionUuidOf), input.signal).catch(() => new Map<string, JsonRecord>()) : new Map<string, JsonRecord>();
  const items: AgentTaskItem[] = [];
  for (const session of kept) {
    const item = agentTaskItemOf(session, summaries.get(sessionUuidOf(session)));
    if (item) items.push(item);
  }
  return { hasMore: page < pageCount, items, page, pageCount, pageSize, total };
}

export async function deleteTaskSession(sessionUuid: string): Promise<void> {
  await deleteSession({ session_uuid: sessionUuid }, undefined, { showErrorToast: false });
}

export async function createTaskSession(body: JsonRecord): Promise<unknown> {
  return createSession(body, { showErrorToast: false });
}

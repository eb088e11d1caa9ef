// Tool-server requests. Replies are read through the card model at the boundary; the views
// never see a raw reply.
import {
  createMcpServer as requestCreate,
  deleteMcpServer as requestDelete,
  fetchMcpServerDetail as requestDetail,
  fetchMcpServerList as requestList,
  getMcpServersByServerUuidTools as requestTools,
  postMcpServersByServerUuidToolsDiscover as requestDiscover,
  postMcpServersToolsDiscover as requestDiscoverAll,
  updateMcpServer as requestUpdate,
  updateMcpServerStatus as requestStatus,
} from '../../api';
import type { Json } from './model/readers';
import { firstText, isRecord, recordOf } from './model/readers';
import { readMcpServerCard, readToolList, type McpServerCard, type McpTool } from './model/mcpServerCard';
import { summarizeRefreshAll, type RefreshAllSummary } from './model/refreshAll';
import type { ToolPage } from './model/toolPaging';

export const MCP_LIST_PAGE_SIZE = 24;
export const MISSING_SERVER_IDENTIFIER = 'MCP server response missing server identifier';

/** The workspace's tool servers: the first page (of 24 unless asked otherwise), narrowed by `search` when given. */
export async function fetchMcpServerList(options: { search?: string; signal?: AbortSignal; pageSize?: number; showErrorToast?: boolean } = {}): Promise<McpServerCard[]> {
  const search = options.search?.trim();
  const callOptions = { signal: options.signal, ...(options.showErrorToast === undefined ? {} : { showErrorToast: options.showErrorToast }) };
  const reply = recordOf(
    await requestList({ page: 1, page_size: options.pageSize ?? MCP_LIST_PAGE_SIZE, scope: 'workspace', ...(search ? { search } : {}) }, callOptions),
  );
  const list = Array.isArray(reply.servers) ? reply.servers : Array.isArray(reply.data) ? reply.data : [];
  return list.filter(isRecord).map(readMcpServerCard);
}

const IDENTITY_KEYS = new Set(['server_uuid', 'uuid']);

/** The server a create, update or switch reply carries, fetched when it names only its id. */
async function serverFromReply(reply: unknown): Promise<McpServerCard> {
  const record = recordOf(reply);
  const server = isRecord(record.server) ? record.server : record;
  const id = firstText(server.server_uuid, server.uuid);
  if (!id) throw new Error(MISSING_SERVER_IDENTIFIER);
  if (Object.keys(server).every((key) => IDENTITY_KEYS.has(key))) {
    return readMcpServerCard(await requestDetail({ server_uuid: id }));
  }
  return readMcpServerCard(server);
}

export async function createMcpServer(document: Json, name: string): Promise<McpServerCard> {
  return serverFromReply(await requestCreate({ config_json: document, name, scope: 'workspace' }));
}

export async function updateMcpServer(serverUuid: string, document: Json, name: string): Promise<McpServerCard> {
  return serverFromReply(await requestUpdate({ server_uuid: serverUuid }, { config_json: document, name }));
}

export async function deleteMcpServer(serverUuid: string): Promise<void> {
  await requestDelete({ server_uuid: serverUuid });
}

export async function setMcpServerEnabled(serverUuid: string, enabled: boolean): Promise<McpServerCard> {
  return serverFromReply(await requestStatus({ server_uuid: serverUuid }, { enabled }));
}

function totalOf(reply: Json): number | null {
  const pageInfo = recordOf(reply.pageInfo ?? reply.page_info);
  for (const value of [pageInfo.totalCount, pageInfo.total_count, reply.total, reply.total_count]) {
    if (typeof value === 'number' && Number.isFinite(value) && value >= 0) return value;
  }
  return null;
}

export async function fetchMcpToolPage(serverUuid: string, page: number, pageSize: number): Promise<ToolPage> {
  const reply = await requestTools({ server_uuid: serverUuid }, { page, page_size: pageSize });
  if (Array.isArray(reply)) return { tools: readToolList(reply), totalCount: null };
  const record = recordOf(reply);
  const list = [record.tools, record.data, record.items].find(Array.isArray);
  return { tools: readToolList(list), totalCount: totalOf(record) };
}

export async function discoverMcpTools(serverUuid: string): Promise<McpTool[]> {
  const reply = await requestDiscover({ server_uuid: serverUuid }, {});
  if (Array.isArray(reply)) return readToolList(reply);
  const data = recordOf(reply).data;
  return readToolList(Array.isArray(data) ? data : recordOf(data).tools);
}

export async function discoverAllMcpTools(): Promise<RefreshAllSummary> {
  return summarizeRefreshAll(await requestDiscoverAll({}));
}

/** The detail shown after a failed refresh: the backend's own words for discovery failures. */
export function refreshFailureDetail(error: unknown): string | null {
  const { errorCode, backendMessage } = recordOf(error) as { errorCode?: unknown; backendMessage?: unknown };
  if (errorCode !== 'mcp_discover_failed' || typeof backendMessage !== 'string') return null;
  const detail = backendMessage.replace(/^\s*\[?mcp_discover_failed\]?\s*:?\s*/i, '').trim();
  return detail === '' ? null : detail;
}

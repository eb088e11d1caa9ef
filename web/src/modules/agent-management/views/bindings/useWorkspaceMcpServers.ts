import { fetchMcpServerList } from '../../../mcp-management';
import type { BindableMcpServer } from '../../model/bindings/mcpSearch';
import { useKeyedRequest } from '../useKeyedRequest';

export const MCP_BINDING_PAGE_SIZE = 100;

async function loadBindableServers(): Promise<BindableMcpServer[]> {
  const cards = await fetchMcpServerList({ pageSize: MCP_BINDING_PAGE_SIZE, showErrorToast: false });
  return cards.map((card) => ({ id: card.serverUuid, name: card.name.trim() || card.serverUuid, description: card.description ?? '' }));
}

const NO_SERVERS: BindableMcpServer[] = [];

/** The workspace's tool servers, loaded when the view opens and again for another agent. */
export function useWorkspaceMcpServers(agentUuid: string) {
  const request = useKeyedRequest(agentUuid, loadBindableServers);
  return { servers: request.value ?? NO_SERVERS, loading: request.loading, failed: request.failed };
}

// The tool-server console's readers over the in-page backend.
import { describe, expect, it } from 'vitest';

import { setUpMockBackend } from '../../api/mock/testing/setUpMockBackend';
import { createMcpServer, discoverAllMcpTools, discoverMcpTools, fetchMcpServerList, fetchMcpToolPage, setMcpServerEnabled } from './api';

setUpMockBackend();

describe('tool servers with the switch on', () => {
  it('lists servers, pages their tools and refreshes them', async () => {
    const servers = await fetchMcpServerList();
    expect(servers).toHaveLength(24);
    expect(new Set(servers.map((server) => server.serverUuid)).size).toBe(24);
    const tools = await fetchMcpToolPage(servers[0]!.serverUuid, 2, 10);
    expect([tools.tools.length, tools.totalCount]).toEqual([10, 30]);
    expect((await discoverMcpTools(servers[0]!.serverUuid)).map((tool) => tool.name)).toEqual(['search_issues', 'create_issue']);
    expect(await discoverAllMcpTools()).toMatchObject({ status: 'success', success: 1, total: 1 });
  });

  it('answers writes with the server they name', async () => {
    expect(await createMcpServer({ mcpServers: { wiki: { url: 'https://wiki.example.com/mcp' } } }, 'wiki')).toMatchObject({ name: 'wiki' });
    expect(await setMcpServerEnabled('mcp_mock_003', false)).toMatchObject({ serverUuid: 'mcp_mock_003', isEnabled: false });
  });
});

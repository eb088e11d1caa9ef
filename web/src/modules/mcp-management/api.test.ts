import { beforeEach, describe, expect, it, vi } from 'vitest';

const api = vi.hoisted(() => ({
  createMcpServer: vi.fn(),
  deleteMcpServer: vi.fn(),
  fetchMcpServerDetail: vi.fn(),
  fetchMcpServerList: vi.fn(),
  getMcpServersByServerUuidTools: vi.fn(),
  postMcpServersByServerUuidToolsDiscover: vi.fn(),
  postMcpServersToolsDiscover: vi.fn(),
  updateMcpServer: vi.fn(),
  updateMcpServerStatus: vi.fn(),
}));
vi.mock('../../api', () => api);

import { createMcpServer, discoverMcpTools, fetchMcpServerList, fetchMcpToolPage, MISSING_SERVER_IDENTIFIER, refreshFailureDetail, updateMcpServer } from './api';

const document = { mcpServers: { web: { url: 'https://t.test' } } };

beforeEach(() => {
  for (const fn of Object.values(api)) fn.mockReset();
});

describe('tool-server requests', () => {
  it('asks for the first 24 servers and reads `servers` or `data`', async () => {
    api.fetchMcpServerList.mockResolvedValueOnce({ servers: [{ server_uuid: 's1', name: 'a' }, 'junk'] }).mockResolvedValueOnce({ data: [{ uuid: 's2' }] }).mockResolvedValueOnce('nonsense');
    expect((await fetchMcpServerList({ search: '  fs ' })).map((card) => card.serverUuid)).toEqual(['s1']);
    expect(api.fetchMcpServerList).toHaveBeenCalledWith({ page: 1, page_size: 24, scope: 'workspace', search: 'fs' }, { signal: undefined });
    expect((await fetchMcpServerList()).map((card) => card.serverUuid)).toEqual(['s2']);
    expect(await fetchMcpServerList()).toEqual([]);
  });

  it.each([
    ['under `server`', { server: { server_uuid: 's1', name: 'web', config_json: document } }, false],
    ['as the reply itself', { uuid: 's1', name: 'web', config_json: JSON.stringify(document) }, false],
    ['by its id only', { server_uuid: 's1' }, true],
  ])('reads a created server %s', async (_name, reply, fetchesDetail) => {
    api.createMcpServer.mockResolvedValue(reply);
    api.fetchMcpServerDetail.mockResolvedValue({ server_uuid: 's1', name: 'web', config_json: document });
    const card = await createMcpServer(document, 'web');
    expect(card).toMatchObject({ serverUuid: 's1', name: 'web', transport: 'http' });
    expect(api.createMcpServer).toHaveBeenCalledWith({ config_json: document, name: 'web', scope: 'workspace' });
    expect(api.fetchMcpServerDetail).toHaveBeenCalledTimes(fetchesDetail ? 1 : 0);
  });

  it('fails on a reply without an identifier', async () => {
    api.updateMcpServer.mockResolvedValue({ name: 'web' });
    await expect(updateMcpServer('s1', document, 'web')).rejects.toThrow(MISSING_SERVER_IDENTIFIER);
  });

  it('reads tool pages and discovery replies leniently', async () => {
    api.getMcpServersByServerUuidTools.mockResolvedValueOnce({ data: [{ name: 't' }], pageInfo: { totalCount: 1 } }).mockResolvedValueOnce(null);
    expect(await fetchMcpToolPage('s1', 1, 100)).toEqual({ tools: [{ name: 't', description: '' }], totalCount: 1 });
    expect(await fetchMcpToolPage('s1', 2, 100)).toEqual({ tools: [], totalCount: null });
    api.postMcpServersByServerUuidToolsDiscover.mockResolvedValueOnce({ data: [{ tool_name: 'x' }] });
    expect(await discoverMcpTools('s1')).toEqual([{ name: 'x', description: '' }]);
  });

  it.each([
    [{ errorCode: 'mcp_discover_failed', backendMessage: 'mcp_discover_failed: connection refused' }, 'connection refused'],
    [{ errorCode: 'mcp_discover_failed', backendMessage: '[mcp_discover_failed] timeout' }, 'timeout'],
    [{ errorCode: 'other', backendMessage: 'secret detail' }, null],
    [null, null],
  ])('the refresh failure detail of %j is %j', (error, expected) => {
    expect(refreshFailureDetail(error)).toBe(expected);
  });
});

import { describe, expect, it } from 'vitest';

import { maskUrlQuery, readMcpServerCard } from './mcpServerCard';

const stdioConfig = { mcpServers: { fs: { command: 'npx', args: ['-y', '@acme/fs-server'], env: { TOKEN: 'x' } } } };

describe('readMcpServerCard', () => {
  it('reads a stdio server from its configuration', () => {
    const card = readMcpServerCard({ server_uuid: 's1', config_json: JSON.stringify(stdioConfig), status: 'active' });
    expect(card).toMatchObject({
      serverUuid: 's1',
      name: 'fs',
      transport: 'stdio',
      command: 'npx -y @acme/fs-server',
      packageName: '@acme/fs-server',
      isEnabled: true,
      runtimeStatus: 'ready',
      supportsToolDiscovery: false,
      avatarLabel: 'F',
    });
    expect(JSON.parse(card.configurationText)).toEqual(stdioConfig);
  });

  it.each([
    ['a remote url', { config: { mcpServers: { web: { url: 'https://t.test/mcp' } } } }, { transport: 'http', command: 'https://t.test/mcp', packageName: 'https://t.test/mcp', supportsToolDiscovery: true }],
    ['a named transport alias', { connection: 'streamable_http', config: { mcpServers: { web: { url: 'https://t.test' } } } }, { transport: 'http' }],
    ['sse', { transport: 'sse', config: { mcpServers: { w: { url: 'https://t.test/sse' } } } }, { transport: 'sse' }],
    ['a command beginning with http', { command: 'https://t.test/mcp' }, { transport: 'http', command: 'https://t.test/mcp' }],
    ['discovery switched off', { discovery_supported: false, config: { mcpServers: { w: { url: 'https://t.test' } } } }, { supportsToolDiscovery: false }],
    ['an explicit package name', { config: { mcpServers: { a: { command: 'uvx', args: ['pkg'], packageName: 'given' } } } }, { packageName: 'given' }],
    ['no configuration', { uuid: 'u9', name: 'Local', package_name: 'pkg-x' }, { serverUuid: 'u9', name: 'Local', packageName: 'pkg-x' }],
    ['nothing at all', null, { serverUuid: 'MCP Server', name: 'MCP Server', transport: 'stdio', isEnabled: true, runtimeStatus: 'unknown' }],
  ])('%s', (_name, raw, expected) => {
    expect(readMcpServerCard(raw)).toMatchObject(expected);
  });

  it.each([
    [{ is_enabled: false }, false],
    [{ metadata: { enabled: false } }, false],
    [{ status: 'disabled' }, false],
    [{ status: 'OFF' }, false],
    [{ status: 'disabled', enabled: true }, true],
    [{ enabled: 'no' }, true],
  ])('enabled from %j → %s', (raw, expected) => {
    expect(readMcpServerCard(raw).isEnabled).toBe(expected);
  });

  it.each([
    [{ runtime_status: 'discovering' }, 'discovering'],
    [{ runtime: { runtime_status: 'ready' }, connection_status: 'failed' }, 'ready'],
    [{ last_error: 'boom' }, 'failed'],
    [{ runtime: { error: { detail: 'down' } } }, 'failed'],
    [{ connection_status: 'disconnected' }, 'failed'],
    [{ runtime: { connection_status: 'connected' } }, 'ready'],
    [{ status: 'weird' }, 'unknown'],
  ])('runtime status from %j → %s', (raw, expected) => {
    expect(readMcpServerCard(raw).runtimeStatus).toBe(expected);
  });

  it('takes the first non-empty tool list and drops nameless tools', () => {
    const card = readMcpServerCard({ tools: [], metadata: { tools: [{ tool_name: 'search', tool_description: 'Find' }, { description: 'x' }] } });
    expect(card.tools).toEqual([{ name: 'search', description: 'Find' }]);
    expect(card.toolCount).toBe(1);
    expect(readMcpServerCard({ tool_count: 7 }).toolCount).toBe(7);
  });

  it('reads the error detail from the record, the runtime or the metadata', () => {
    expect(readMcpServerCard({ metadata: { error: { message: 'nope' } } }).errorDetail).toBe('nope');
    expect(readMcpServerCard({ last_error: ' x ' }).errorDetail).toBe('x');
  });
});

describe('maskUrlQuery', () => {
  it.each([
    ['https://t.test/mcp?api_key=s3cret&x=1', 'https://t.test/mcp?api_key=***&x=***'],
    ['https://t.test/mcp?token', 'https://t.test/mcp?***'],
    ['https://t.test/mcp?k=v#frag', 'https://t.test/mcp?k=***'],
    ['https://t.test/mcp', 'https://t.test/mcp'],
  ])('%s → %s', (url, expected) => {
    expect(maskUrlQuery(url)).toBe(expected);
  });
});

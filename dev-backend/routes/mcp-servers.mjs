// Workspace tool servers (MCP) and their discovered tools, in memory, with a few sample servers
// so the console shows real-looking data in local runs.
//
// Test controls (under /__test/mcp):
//   POST   /faults   {method, path (regex), status, code, errorCode, message, times, delayMs}
//   POST   /servers  {count} → adds that many simple servers (paging and search)
//   POST   /discover {serverUuid, delayMs, fail}  how the next discovery of that server behaves
//   GET    /state    servers as stored (config_json included)
//   DELETE /state    back to the sample servers
import { randomUUID } from 'node:crypto';
import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';

const tools = (prefix, count) =>
  Array.from({ length: count }, (_, i) => ({ name: `${prefix}_${i + 1}`, description: `${prefix.replace(/_/g, ' ')} operation ${i + 1}` }));

function samples() {
  const now = Date.now();
  const base = (name, config, extra = {}) => ({
    server_uuid: randomUUID(),
    name,
    config_json: config,
    is_enabled: true,
    runtime_status: 'ready',
    connection_status: 'connected',
    tools: [],
    created_at: now,
    ...extra,
  });
  return [
    base('filesystem', { mcpServers: { filesystem: { command: 'npx', args: ['-y', '@modelcontextprotocol/server-filesystem', '/srv/shared'] } } }, { runtime_status: 'unknown', connection_status: '' }),
    base('issue-tracker', { mcpServers: { 'issue-tracker': { transport: 'streamable-http', url: 'https://mcp.tracker.example/mcp?workspace=acme&api_key=tk_live_5f3c9a', headers: { Authorization: 'Bearer tk_live_5f3c9a' } } } }, { allTools: tools('issue', 3) }),
    base('docs-search', { mcpServers: { 'docs-search': { type: 'sse', url: 'https://docs.example/sse', timeout: 30 } } }, { allTools: tools('docs_search', 130) }),
    base('metrics', { mcpServers: { metrics: { transport: 'http', url: 'https://metrics.example/mcp' } } }, { runtime_status: 'failed', last_error: 'connect ECONNREFUSED metrics.example:443', unreachable: true }),
    base('archive', { mcpServers: { archive: { transport: 'http', url: 'https://archive.example/mcp' } } }, { is_enabled: false }),
  ];
}

function isRemote(server) {
  const entry = Object.values(server.config_json?.mcpServers ?? {})[0] ?? {};
  const transport = String(entry.transport ?? entry.connection ?? entry.type ?? '').toLowerCase();
  return transport ? transport !== 'stdio' : Boolean(entry.url);
}

// What the console reads: the stored record without the full tool catalogue.
function wire(server) {
  const { allTools, discover, unreachable, ...rest } = server;
  return { ...rest, tool_count: allTools?.length ?? 0 };
}

export function register(app) {
  const state = { servers: samples() };
  app.state.mcp = state;
  const faults = installFaults(app, '/__test/mcp/faults');

  const fail = (res, status, code, errorCode, message) => sendJson(res, status, envelope(null, { success: false, code, errorCode, message }));


  app.post('/__test/mcp/servers', async (req, res) => {
    const { count = 1 } = (await readJson(req)) ?? {};
    for (let i = 0; i < count; i += 1) {
      const name = `bulk-${String(state.servers.length + 1).padStart(3, '0')}`;
      state.servers.push({ server_uuid: randomUUID(), name, config_json: { mcpServers: { [name]: { command: 'uvx', args: [name] } } }, is_enabled: true, created_at: Date.now() });
    }
    sendJson(res, 200, { ok: true, total: state.servers.length });
  });
  app.post('/__test/mcp/discover', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const server = state.servers.find((s) => s.server_uuid === body.serverUuid || s.name === body.serverUuid);
    if (!server) return sendJson(res, 404, { ok: false });
    server.discover = { delayMs: body.delayMs ?? 0, fail: Boolean(body.fail) };
    sendJson(res, 200, { ok: true, serverUuid: server.server_uuid });
  });
  app.get('/__test/mcp/state', (_req, res) => sendJson(res, 200, { servers: state.servers }));
  app.delete('/__test/mcp/state', (_req, res) => {
    state.servers = samples();
    faults.clear();
    sendJson(res, 200, { ok: true });
  });

  const find = (id) => state.servers.find((server) => server.server_uuid === id);
  const validConfig = (config) => {
    const servers = config?.mcpServers;
    return servers && typeof servers === 'object' && !Array.isArray(servers) && Object.keys(servers).length === 1;
  };

  const discover = async (server) => {
    const plan = server.discover ?? {};
    delete server.discover;
    if (plan.delayMs > 0) await new Promise((resolve) => setTimeout(resolve, plan.delayMs));
    if (plan.fail || server.unreachable) {
      server.runtime_status = 'failed';
      server.last_error = server.last_error ?? 'discovery timed out';
      return { ok: false, reason: server.last_error };
    }
    server.allTools = server.allTools?.length ? server.allTools : tools(server.name.replace(/-/g, '_'), 4);
    server.runtime_status = 'ready';
    server.connection_status = 'connected';
    delete server.last_error;
    return { ok: true, tools: server.allTools };
  };

  app.get('/api/v1/mcp/servers', (_req, res, { url }) => {
    const search = (url.searchParams.get('search') ?? '').toLowerCase();
    const page = Math.max(1, Number(url.searchParams.get('page')) || 1);
    const size = Math.max(1, Number(url.searchParams.get('page_size')) || 24);
    const matching = state.servers.filter((server) => !search || server.name.toLowerCase().includes(search));
    const slice = matching.slice((page - 1) * size, page * size).map(wire);
    sendJson(res, 200, envelope({ servers: slice, pageInfo: { pageIndex: page, pageSize: size, count: slice.length, totalCount: matching.length } }));
  });

  app.post('/api/v1/mcp/servers/tools:discover', async (_req, res) => {
    const targets = state.servers.filter((server) => server.is_enabled && isRemote(server));
    const items = [];
    for (const server of targets) {
      const outcome = await discover(server);
      items.push({ mcp_uuid: server.server_uuid, status: outcome.ok ? 'success' : 'failed', count: outcome.tools?.length ?? 0, reason: outcome.reason ?? '', data: outcome.tools ?? [] });
    }
    const failed = items.filter((item) => item.status !== 'success').length;
    const status = items.length === 0 ? 'noop' : failed === 0 ? 'success' : failed === items.length ? 'failed' : 'partial';
    sendJson(res, 200, envelope({ status, items, success_count: items.length - failed, failed_count: failed, total: items.length }));
  });

  app.post('/api/v1/mcp/servers', async (req, res) => {
    const body = (await readJson(req).catch(() => undefined)) ?? {};
    if (!validConfig(body.config_json)) return fail(res, 400, 400, 'invalid_mcp_config', 'config_json must hold one mcpServers entry');
    if (typeof body.name !== 'string' || body.name.trim() === '') return fail(res, 400, 400, 'invalid_request_body', 'name is required');
    if (state.servers.some((server) => server.name === body.name)) return fail(res, 409, 409, 'mcp_server_exists', `An MCP server named ${body.name} already exists`);
    const server = { server_uuid: randomUUID(), name: body.name, config_json: body.config_json, is_enabled: true, runtime_status: 'discovering', tools: [], created_at: Date.now() };
    state.servers.unshift(server);
    sendJson(res, 200, envelope({ server: wire(server) }));
  });

  const withServer = (handler) => async (req, res, context) => {
    const server = find(context.params.id);
    if (!server) return fail(res, 404, 404, 'mcp_server_not_found', 'MCP server not found');
    return handler(req, res, server, context);
  };

  app.get('/api/v1/mcp/servers/:id', withServer((_req, res, server) => sendJson(res, 200, envelope(wire(server)))));
  app.put('/api/v1/mcp/servers/:id', withServer(async (req, res, server) => {
    const body = (await readJson(req).catch(() => undefined)) ?? {};
    if (!validConfig(body.config_json)) return fail(res, 400, 400, 'invalid_mcp_config', 'config_json must hold one mcpServers entry');
    Object.assign(server, { config_json: body.config_json, name: String(body.name ?? server.name) });
    // The real service answers with the id only; the console reads the record back.
    sendJson(res, 200, envelope({ server_uuid: server.server_uuid }));
  }));
  app.delete('/api/v1/mcp/servers/:id', withServer((_req, res, server) => {
    state.servers.splice(state.servers.indexOf(server), 1);
    sendJson(res, 200, envelope(null));
  }));
  app.put('/api/v1/mcp/servers/:id/status', withServer(async (req, res, server) => {
    const body = (await readJson(req).catch(() => undefined)) ?? {};
    if (typeof body.enabled !== 'boolean') return fail(res, 400, 400, 'invalid_request_body', 'enabled must be a boolean');
    server.is_enabled = body.enabled;
    sendJson(res, 200, envelope(wire(server)));
  }));
  app.get('/api/v1/mcp/servers/:id/tools', withServer((_req, res, server, { url }) => {
    const page = Math.max(1, Number(url.searchParams.get('page')) || 1);
    const size = Math.max(1, Number(url.searchParams.get('page_size')) || 100);
    const all = server.allTools ?? [];
    const slice = all.slice((page - 1) * size, page * size);
    sendJson(res, 200, envelope({ data: slice, pageInfo: { pageIndex: page, pageSize: size, count: slice.length, totalCount: all.length } }));
  }));
  app.post('/api/v1/mcp/servers/:id/tools/discover', withServer(async (_req, res, server) => {
    const outcome = await discover(server);
    if (!outcome.ok) return fail(res, 200, 502, 'mcp_discover_failed', `mcp_discover_failed: ${outcome.reason}`);
    sendJson(res, 200, envelope({ data: outcome.tools }));
  }));
}

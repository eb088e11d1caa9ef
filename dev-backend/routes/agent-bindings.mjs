// An agent's skill and tool-server bindings and what its runtime reports about each, in memory.
// A change goes through the states a real runtime reports (stale, installing, then healthy or
// failed) after a short delay and is announced on the user event stream, so the views can be
// watched converging. Skills and servers are the sample ones of the skills and MCP areas.
//
// Test controls (under /__test/agent-bindings):
//   GET    /state         every agent's installations
//   DELETE /state         forgets them (the sample bindings come back on the next request)
//   PUT    /plan          {settleMs, outcome: "healthy" | "failed", errorCode, events}: how changes settle
//   POST   /installation  {agentUuid, type: "skills" | "mcps", resourceUuid | resourceName, fields, announce}
//   POST   /faults        {method, path (regex), status, errorCode, message, times, delayMs}
import { randomUUID } from 'node:crypto';

import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';

const PATH = /^\/api\/v1\/agents\/([^/]+)\/(skills|mcps)(?:\/([^/:]+))?(?::(retry|refresh)|\/(status))?$|^\/api\/v1\/agents\/([^/]+)\/(mcps):(refresh)$/;
const DEFAULT_PLAN = { settleMs: 1200, outcome: 'healthy', errorCode: 'dependency_install_failed', events: true };

function now() {
  return new Date().toISOString();
}

function idField(type) {
  return type === 'skills' ? 'skill_uuid' : 'mcp_uuid';
}

function transportOf(server) {
  const entry = Object.values(server?.config_json?.mcpServers ?? {})[0] ?? {};
  const value = String(entry.transport ?? entry.connection ?? entry.type ?? '').toLowerCase();
  if (value.includes('sse')) return 'sse';
  if (value.includes('http') || entry.url) return 'streamable_http';
  return 'stdio';
}

function componentsOf(server) {
  if (!server) return [];
  const tools = server.allTools?.length ? server.allTools : [{ name: `${server.name.replace(/-/g, '_')}_status`, description: `Reads the status of ${server.name}` }];
  const listed = tools.slice(0, 50);
  return [
    {
      component_id: `${server.server_uuid}::${server.name}`,
      transport: transportOf(server),
      install_status: 'installed',
      runtime_health: 'healthy',
      tool_count: tools.length,
      tools: listed,
    },
  ];
}

function healthy(type, uuid, revision, components = []) {
  return {
    [idField(type)]: uuid,
    binding_status: 'enabled',
    desired_state: 'enabled',
    desired_revision: revision,
    installed_revision: revision,
    serving_revision: revision,
    install_status: 'installed',
    reconcile_status: 'active',
    report_state: 'current',
    runtime_health: 'healthy',
    attempt_uuid: randomUUID(),
    attempt_count: 1,
    last_checked_at: now(),
    last_reported_at: now(),
    updated_at: now(),
    ...(type === 'mcps' ? { components } : {}),
  };
}

export function register(app) {
  const stores = new Map();
  const seeded = new WeakSet();
  const timers = new Set();
  let plan = { ...DEFAULT_PLAN };
  const faults = installFaults(app, '/__test/agent-bindings/faults');

  const fail = (res, status, errorCode, message) => sendJson(res, status, envelope(null, { success: false, code: status, errorCode, message }));
  const agentOf = (uuid) => app.state.agents?.agents?.find((agent) => agent.uuid === uuid);
  const skills = () => [...(app.state.skills?.skills?.values() ?? [])].map((entry) => entry.skill);
  const servers = () => app.state.mcp?.servers ?? [];
  const serverOf = (uuid) => servers().find((server) => server.server_uuid === uuid);
  const storeOf = (agentUuid, type) => {
    const key = `${agentUuid}\n${type}`;
    if (!stores.has(key)) stores.set(key, new Map());
    return stores.get(key);
  };

  // The release agent starts with a healthy and a failed skill and three tool servers: one
  // healthy, one whose update failed while the old revision still serves, one that never started.
  const seed = (agent) => {
    if (seeded.has(agent)) return;
    seeded.add(agent);
    if (agent.uuid !== 'agt-release') return;
    const own = skills().filter((skill) => skill.scope === 'workspace');
    const [good, broken] = own;
    const skillStore = storeOf(agent.uuid, 'skills');
    skillStore.clear();
    if (good) skillStore.set(good.uuid, healthy('skills', good.uuid, 'rev-1'));
    if (broken) skillStore.set(broken.uuid, { ...healthy('skills', broken.uuid, 'rev-2'), installed_revision: '', serving_revision: '', install_status: 'failed', runtime_health: 'unknown', error_code: 'dependency_install_failed', diagnostic_id: 'diag-7f3a' });
    const byName = (name) => servers().find((server) => server.name === name);
    const mcpStore = storeOf(agent.uuid, 'mcps');
    mcpStore.clear();
    const tracker = byName('issue-tracker');
    const docs = byName('docs-search');
    const metrics = byName('metrics');
    if (tracker) mcpStore.set(tracker.server_uuid, healthy('mcps', tracker.server_uuid, 'rev-3', componentsOf(tracker)));
    if (docs) {
      mcpStore.set(docs.server_uuid, {
        ...healthy('mcps', docs.server_uuid, 'rev-5', componentsOf(docs)),
        installed_revision: 'rev-4',
        serving_revision: 'rev-4',
        install_status: 'failed',
        error_code: 'mcp_readiness_failed',
        diagnostic_id: 'diag-51c0',
      });
    }
    if (metrics) {
      mcpStore.set(metrics.server_uuid, {
        ...healthy('mcps', metrics.server_uuid, 'rev-1', []),
        installed_revision: '',
        serving_revision: '',
        install_status: 'failed',
        runtime_health: 'unhealthy',
        error_code: 'mcp_tls_failed',
        safe_message: 'TLS handshake with metrics.example failed',
      });
    }
    agent.skill_uuids = [...skillStore.keys()];
    agent.mcp_uuids = [...mcpStore.keys()];
  };

  const announce = (agentUuid, type, resourceUuid) => {
    app.state.userEvents?.publish([{ type: 'agent_resource_status_changed', payload: { agent_uuid: agentUuid, resource_type: type, resource_uuid: resourceUuid } }]);
  };

  /** Settles an attempt later, the way the runtime reports back; a newer attempt wins. */
  const settle = (agentUuid, type, uuid, attempt) => {
    const timer = setTimeout(() => {
      timers.delete(timer);
      const store = storeOf(agentUuid, type);
      const current = store.get(uuid);
      if (!current || current.attempt_uuid !== attempt) return;
      const enabling = current.desired_state === 'enabled';
      let next;
      if (plan.outcome === 'failed') {
        next = { ...current, report_state: 'current', install_status: 'failed', reconcile_status: enabling ? 'active' : 'remove_failed', error_code: enabling ? plan.errorCode : 'remove_failed' };
      } else if (enabling) {
        const revision = current.desired_revision || `rev-${Date.now().toString(36)}`;
        next = { ...healthy(type, uuid, revision, type === 'mcps' ? componentsOf(serverOf(uuid)) : []), attempt_uuid: attempt, attempt_count: current.attempt_count };
      } else {
        next = { ...current, report_state: 'current', install_status: 'installed', reconcile_status: 'removed', serving_revision: '', installed_revision: '', components: type === 'mcps' ? [] : undefined };
      }
      store.set(uuid, { ...next, last_reported_at: now(), updated_at: now() });
      if (plan.events) announce(agentUuid, type, uuid);
    }, plan.settleMs);
    timers.add(timer);
  };

  /** Starts a new attempt for one resource: reported as waiting until it settles. */
  const startAttempt = (agentUuid, type, uuid, enabled, base) => {
    const attempt = randomUUID();
    const revision = enabled ? (type === 'mcps' ? `rev-${Date.now().toString(36)}` : base?.desired_revision || 'rev-1') : base?.desired_revision ?? '';
    const state = enabled ? 'enabled' : 'disabled';
    const installation = {
      ...(base ?? {}),
      [idField(type)]: uuid,
      binding_status: state,
      desired_state: state,
      desired_revision: revision,
      installed_revision: base?.installed_revision ?? '',
      serving_revision: base?.serving_revision ?? '',
      install_status: 'installing',
      reconcile_status: enabled ? 'active' : 'removing',
      report_state: 'stale',
      runtime_health: 'unknown',
      attempt_uuid: attempt,
      attempt_count: (base?.attempt_count ?? 0) + 1,
      error_code: undefined,
      safe_message: undefined,
      updated_at: now(),
    };
    storeOf(agentUuid, type).set(uuid, installation);
    settle(agentUuid, type, uuid, attempt);
    return installation;
  };

  const exists = (type, uuid) => (type === 'skills' ? skills().some((skill) => skill.uuid === uuid) : Boolean(serverOf(uuid)));

  // The record carries the bound ids: seed before the agents area answers for it.
  app.intercept(async (req, _res, { url }) => {
    const record = /^\/api\/v1\/agents\/(agt-[^/]+)$/.exec(url.pathname);
    const agent = record && req.method === 'GET' ? agentOf(decodeURIComponent(record[1])) : null;
    if (agent) seed(agent);
    return false;
  });

  app.intercept(async (req, res, { url }) => {
    const match = PATH.exec(url.pathname);
    if (!match) return false;
    const agentUuid = decodeURIComponent(match[1] ?? match[6]);
    const type = match[2] ?? match[7];
    const resource = match[3] ? decodeURIComponent(match[3]) : null;
    const verb = match[4] ?? match[5] ?? match[8] ?? null;
    if (resource === 'quick_list') return false;
    const agent = agentOf(agentUuid);
    if (!agent) {
      fail(res, 404, 'agent_not_found', 'agent not found');
      return true;
    }
    seed(agent);
    const store = storeOf(agentUuid, type);
    const field = type === 'skills' ? 'skill_uuids' : 'mcp_uuids';

    if (req.method === 'GET' && !resource && !verb) {
      sendJson(res, 200, envelope({ [type]: [...store.values()] }));
      return true;
    }
    if (req.method === 'PUT' && resource && verb === 'status') {
      const body = (await readJson(req)) ?? {};
      if (body.action !== 'enable' && body.action !== 'disable') return fail(res, 400, 'invalid_action', 'action must be enable or disable'), true;
      if (!exists(type, resource)) return fail(res, 404, 'resource_not_found', 'resource not found'), true;
      const enabled = body.action === 'enable';
      const installation = startAttempt(agentUuid, type, resource, enabled, store.get(resource));
      agent[field] = enabled ? [...new Set([...(agent[field] ?? []), resource])] : (agent[field] ?? []).filter((uuid) => uuid !== resource);
      sendJson(res, 200, envelope({ agent_uuid: agentUuid, binding_status: installation.binding_status, installation, [idField(type)]: resource }));
      return true;
    }
    if (req.method === 'POST' && resource && verb === 'retry') {
      const current = store.get(resource);
      if (!current) return fail(res, 404, 'installation_not_found', 'no installation to retry'), true;
      sendJson(res, 200, envelope({ installation: startAttempt(agentUuid, type, resource, current.desired_state === 'enabled', current) }));
      return true;
    }
    if (req.method === 'POST' && type === 'mcps' && resource && verb === 'refresh') {
      const current = store.get(resource);
      if (!current || current.desired_state !== 'enabled') return fail(res, 409, 'mcp_not_enabled', 'enable the MCP server first'), true;
      sendJson(res, 200, envelope({ installation: startAttempt(agentUuid, type, resource, true, current) }));
      return true;
    }
    if (req.method === 'POST' && type === 'mcps' && !resource && verb === 'refresh') {
      const ready = [...store.values()].filter((entry) => entry.desired_state === 'enabled' && entry.report_state === 'current' && entry.install_status === 'installed');
      const installations = ready.map((entry) => startAttempt(agentUuid, type, entry.mcp_uuid, true, entry));
      sendJson(res, 200, envelope({ count: installations.length, installations, status: installations.length > 0 ? 'accepted' : 'noop' }));
      return true;
    }
    fail(res, 405, 'method_not_allowed', 'unsupported binding request');
    return true;
  });

  app.get('/__test/agent-bindings/state', (_req, res) => sendJson(res, 200, Object.fromEntries([...stores].map(([key, store]) => [key, [...store.values()]]))));
  app.delete('/__test/agent-bindings/state', (_req, res) => {
    for (const timer of timers) clearTimeout(timer);
    timers.clear();
    stores.clear();
    for (const agent of app.state.agents?.agents ?? []) seeded.delete(agent);
    plan = { ...DEFAULT_PLAN };
    faults.clear();
    sendJson(res, 200, { ok: true });
  });
  app.put('/__test/agent-bindings/plan', async (req, res) => {
    plan = { ...DEFAULT_PLAN, ...((await readJson(req)) ?? {}) };
    sendJson(res, 200, { ok: true, plan });
  });
  app.post('/__test/agent-bindings/installation', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const type = body.type === 'mcps' ? 'mcps' : 'skills';
    const agent = agentOf(body.agentUuid);
    if (!agent) return sendJson(res, 404, { ok: false });
    seed(agent);
    const uuid =
      body.resourceUuid ??
      (type === 'skills' ? skills().find((skill) => skill.name === body.resourceName || skill.id === body.resourceName)?.uuid : servers().find((server) => server.name === body.resourceName)?.server_uuid);
    if (!uuid) return sendJson(res, 404, { ok: false });
    const store = storeOf(agent.uuid, type);
    const installation = { ...(store.get(uuid) ?? healthy(type, uuid, 'rev-1', type === 'mcps' ? componentsOf(serverOf(uuid)) : [])), ...(body.fields ?? {}), [idField(type)]: uuid };
    store.set(uuid, installation);
    const field = type === 'skills' ? 'skill_uuids' : 'mcp_uuids';
    if (installation.desired_state !== 'disabled') agent[field] = [...new Set([...(agent[field] ?? []), uuid])];
    if (body.announce) announce(agent.uuid, type, uuid);
    sendJson(res, 200, { ok: true, resourceUuid: uuid, installation });
  });
}

// Agents of the loopback workspace: the available list (paging, search, status filter, total),
// statuses, detail, profile updates with the service's length rule, deletion, avatar uploads,
// the access-scope people and roles, the creation check and subscription renewal.
//
// Test controls (each under /__test/agents):
//   DELETE /                       back to the sample agents, no faults
//   POST   /seed                   {count, statuses?: [...], creating?: n} — generated agents instead
//   GET    /:uuid                  the stored record (what a write left behind)
//   POST   /:uuid/status           {status?, maintenance?} — what the next statuses request reports
//   POST   /:uuid/renewal          {outcome: "restore" | "stay" | "silent"} — how a renewal ends
//   POST   /faults                 {route, status?, errorCode?, count?, mode?: "network"} — the next
//                                  `count` requests of a route fail (routes: list, statuses, detail,
//                                  update, delete, upload, relevant, createCheck, renew, runtime,
//                                  autoUpdate, observability, installConfig, byok, modelCatalog, ozk)
//   POST   /create-check           the create-check reply to give
//   POST   /:uuid/byok             {revision, config_base64} — someone else saved model access
import { randomBytes } from 'node:crypto';
import { envelope, readBody, readJson, sendJson } from '../server.mjs';

const WORKSPACE = 'ws-loopback-1';
const PROFILE_MAX = 10_000;
const ICON_MAX_BYTES = 2 * 1024 * 1024;
const CREATOR = { uuid: 'acnt_loopback01', email: 'user@loopback.test', name: 'Loopback User', kind: 'member' };

const SOUL = `# Soul Definition

- Role: release engineer for the web client
- Tone: calm, short sentences, numbers over adjectives
- Collaboration style: proposes a plan, waits for a yes before touching shared branches
`;
const RESTRICTION = `# Boundaries

- Never: push to main, rotate credentials, delete data
- Always ask before: running migrations, paging people after hours
- Sensitive topics: customer names stay out of public channels
`;

function iso(minutesAgo) {
  return new Date(Date.UTC(2026, 11, 17, 9, 0) - minutesAgo * 60_000).toISOString();
}

export function agentRecord(fields) {
  const uuid = fields.uuid;
  return {
    uuid,
    workspace_uuid: WORKSPACE,
    workspace_name: 'Loopback workspace',
    name: fields.name,
    alias: fields.alias ?? '',
    description: fields.description ?? '',
    status: fields.status ?? 'idle',
    maintenance: fields.maintenance ?? false,
    install_mode: fields.install_mode ?? 'managed_vm',
    icon_config: fields.icon_config ?? { type: 'preset', preset: { icon: fields.icon ?? 'agent-1' }, custom: { icon_url: '' } },
    permission_set: fields.permission_set ?? ['*'],
    model_extra_config: fields.model_extra_config ?? {
      usage_limit: { token_limit: { enabled: false, period: 'day' }, call_limit: { enabled: false, period: 'day' } },
    },
    metadata: {
      scene: 'default',
      capabilities: { bot: 'v6' },
      agent_profile: { soul: { content: fields.soul ?? SOUL }, restriction: { content: fields.restriction ?? RESTRICTION } },
      ...(fields.metadata ?? {}),
    },
    skill_uuids: fields.skill_uuids ?? [],
    mcp_uuids: fields.mcp_uuids ?? [],
    active_session_count: fields.active_session_count ?? 0,
    first_connected_at: fields.first_connected_at ?? (fields.status === 'creating' ? '' : iso(60 * 24 * 30)),
    created_by: `user:${CREATOR.uuid}`,
    updated_by: `user:${CREATOR.uuid}`,
    creator_info: CREATOR,
    updator_info: CREATOR,
    created_at: fields.created_at ?? iso(60 * 24 * 30),
    updated_at: fields.updated_at ?? iso(30),
  };
}

function sampleAgents() {
  return [
    agentRecord({ uuid: 'agt-release', name: 'Release Steward', alias: 'Steward', icon: 'agent-1', status: 'idle', active_session_count: 3,
      description: 'Prepares release notes, checks the build matrix and tells the team what blocks a release.', permission_set: ['*'] }),
    agentRecord({ uuid: 'agt-triage', name: 'Support Triage', icon: 'agent-2', status: 'busy', active_session_count: 12,
      description: 'Reads new support tickets, groups duplicates and drafts first replies for the on-call person.',
      permission_set: [`user:${CREATOR.uuid}`, 'role:support', 'user:acnt_mira'] }),
    agentRecord({ uuid: 'agt-docs', name: '文档助手', icon: 'agent-3', status: 'idle', active_session_count: 1,
      description: '整理产品文档的变更，检查中英文术语是否一致，并提出修改建议。' }),
    agentRecord({ uuid: 'agt-infra', name: 'Infra Watch', icon: 'agent-4', status: 'offline', install_mode: 'custom', active_session_count: 0,
      description: 'Runs on the build host and reports disk, queue and certificate expiry warnings.',
      metadata: { self_host: { host: { hostname: 'build-01', os: 'Linux', distro: 'Debian', release: '12' } }, agent_update_status: { current_version: '1.8.2' } } }),
    agentRecord({ uuid: 'agt-onboard', name: 'Onboarding Guide', icon: 'agent-5', status: 'creating', active_session_count: 0, description: '' }),
    agentRecord({ uuid: 'agt-billing', name: 'Billing Reconciler', icon: 'agent-6', status: 'payment_failed', active_session_count: 0,
      description: 'Matches invoices against usage exports at the end of each month.' }),
    agentRecord({ uuid: 'agt-research', name: 'Research Scout With A Name That Runs Long', icon: 'agent-7', status: 'suspend',
      description: 'Collects papers and posts on retrieval quality and summarises what changed this week.' }),
    agentRecord({ uuid: 'agt-qa', name: 'QA Pairing', icon: 'agent-8', status: 'idle', active_session_count: 5,
      description: 'Pairs with testers on exploratory sessions and writes reproducible steps for every finding.',
      model_extra_config: { usage_limit: { token_limit: { enabled: true, period: 'day', max_tokens: 200000 }, call_limit: { enabled: true, period: 'month', max_calls: 3000 } } } }),
  ];
}

const STATUSES = ['idle', 'busy', 'offline', 'creating', 'payment_failed', 'suspend'];

function generatedAgents({ count = 24, statuses = STATUSES, creating = 0 }) {
  return Array.from({ length: count }, (_, i) =>
    agentRecord({
      uuid: `agt-gen-${String(i + 1).padStart(4, '0')}`,
      name: i % 7 === 3 ? `数据巡检 ${i + 1}` : `Agent ${i + 1}`,
      icon: `agent-${(i % 8) + 1}`,
      status: i < creating ? 'creating' : statuses[i % statuses.length],
      install_mode: i % 5 === 0 ? 'custom' : 'managed_vm',
      active_session_count: i % 4,
      description: `Generated agent number ${i + 1}.`,
      updated_at: iso(i),
    }),
  );
}

const MEMBERS = [
  { user_uuid: CREATOR.uuid, display_name: CREATOR.name, username: 'loopback', email: CREATOR.email },
  { user_uuid: 'acnt_mira', display_name: 'Mira Okafor', username: 'mira', email: 'mira@loopback.test' },
  { user_uuid: 'acnt_jonas', display_name: 'Jonas Berg', username: 'jonas', email: 'jonas@loopback.test' },
  { user_uuid: 'acnt_wei', display_name: '王伟', username: 'wei', email: 'wei@loopback.test' },
  { user_uuid: 'acnt_priya', display_name: 'Priya Raman', username: 'priya', email: 'priya@loopback.test' },
];
const ROLES = [
  { role_uuid: 'support', display_name: 'Support', desc: 'First-line support staff' },
  { role_uuid: 'engineering', display_name: 'Engineering', desc: 'Everyone who ships code' },
  { role_uuid: 'finance', display_name: 'Finance', desc: 'Billing and invoices' },
];

function fail(res, status, errorCode, message, content = null) {
  sendJson(res, status, envelope(content, { success: false, code: status === 200 ? 400 : status, errorCode, message }));
}

function codePoints(text) {
  return typeof text === 'string' ? [...text].length : 0;
}

function origin(req) {
  return `${req.socket.encrypted ? 'https' : 'http'}://${req.headers.host}`;
}

/** The file part of a multipart body: {filename, type, bytes}, or null. */
function filePart(body, contentType) {
  const boundary = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType ?? '');
  if (!boundary) return null;
  const marker = Buffer.from(`--${boundary[1] ?? boundary[2]}`);
  let start = body.indexOf(marker);
  while (start !== -1) {
    const next = body.indexOf(marker, start + marker.length);
    if (next === -1) break;
    const part = body.subarray(start + marker.length, next);
    const split = part.indexOf('\r\n\r\n');
    if (split !== -1) {
      const head = part.subarray(0, split).toString('utf8');
      if (/name="file"/.test(head)) {
        const filename = /filename="([^"]*)"/.exec(head)?.[1] ?? '';
        const type = /content-type:\s*([^\r\n]+)/i.exec(head)?.[1]?.trim() ?? 'application/octet-stream';
        return { filename, type, bytes: part.subarray(split + 4, part.length - 2) };
      }
    }
    start = next;
  }
  return null;
}

export function register(app) {
  const state = {};
  const reset = () => {
    state.agents = sampleAgents();
    state.statusOverrides = new Map();
    state.renewals = new Map();
    state.silent = new Set();
    state.faults = [];
    state.icons = new Map();
    state.autoUpdates = new Map();
    state.observability = new Map();
    state.byok = new Map();
    state.ozk = new Map();
    state.createCheck = { activeAgentCount: 8, agentLimit: 50, agentLimitReached: false, canCreateAgent: true, planCode: 'team' };
  };
  reset();
  app.state.agents = state;

  const find = (uuid) => state.agents.find((agent) => agent.uuid === uuid);
  /** Answers with a scripted fault when one is due for this route. */
  const faulted = (route, req, res) => {
    const index = state.faults.findIndex((fault) => fault.route === route);
    if (index === -1) return false;
    const fault = state.faults[index];
    fault.count -= 1;
    if (fault.count <= 0) state.faults.splice(index, 1);
    if (fault.mode === 'network') req.socket.destroy();
    else fail(res, fault.status ?? 500, fault.errorCode ?? 'server_error', 'scripted failure');
    return true;
  };

  app.get('/api/v1/agents/available', (req, res, { url }) => {
    if (faulted('list', req, res)) return;
    const page = Math.max(1, Number(url.searchParams.get('page')) || 1);
    const size = Math.min(1000, Math.max(1, Number(url.searchParams.get('page_size')) || 10));
    const search = (url.searchParams.get('search') ?? '').trim().toLowerCase();
    const status = url.searchParams.get('status');
    const rows = state.agents.filter(
      (agent) => (!status || agent.status === status) && (!search || `${agent.name} ${agent.alias} ${agent.description}`.toLowerCase().includes(search)),
    );
    const data = rows.slice((page - 1) * size, page * size);
    sendJson(res, 200, envelope({ data, pageInfo: { count: data.length, pageIndex: page, pageSize: size, totalCount: rows.length } }));
  });

  app.get('/api/v1/agents/statuses', (req, res, { url }) => {
    if (faulted('statuses', req, res)) return;
    const uuids = (url.searchParams.get('agent_uuids') ?? '').split(',').map((uuid) => uuid.trim()).filter(Boolean);
    const data = uuids.flatMap((uuid) => {
      const agent = find(uuid);
      if (!agent || state.silent.has(uuid)) return [];
      const override = state.statusOverrides.get(uuid);
      if (override) Object.assign(agent, override, { updated_at: new Date().toISOString() });
      state.statusOverrides.delete(uuid);
      return [{ agent_uuid: uuid, status: agent.status, maintenance: agent.maintenance, updated_at: agent.updated_at }];
    });
    sendJson(res, 200, envelope({ data }));
  });

  app.get('/api/v1/agents/create/check', (req, res) => {
    if (faulted('createCheck', req, res)) return;
    sendJson(res, 200, envelope(state.createCheck));
  });

  // /api/v1/agents/<name> is shared with other areas' fixed names (kphcli-install-config, ...):
  // this area answers only agent ids ("agt-…") and leaves every other name to its route.
  const recordRoutes = {
    GET: (req, res, params) => {
      if (faulted('detail', req, res)) return;
      const agent = find(params.uuid);
      if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
      sendJson(res, 200, envelope(agent));
    },
    PUT: (req, res, params) => updateRecord(req, res, { params }),
    DELETE: (req, res, params) => deleteRecord(req, res, { params }),
  };
  app.intercept(async (req, res, { url }) => {
    const match = /^\/api\/v1\/agents\/(agt-[^/]+)$/.exec(url.pathname);
    const handler = match && recordRoutes[req.method];
    if (!handler) return false;
    await handler(req, res, { uuid: decodeURIComponent(match[1]) });
    return true;
  });

  const updateRecord = async (req, res, { params }) => {
    if (faulted('update', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    const body = (await readJson(req)) ?? {};
    const profile = body.metadata?.agent_profile ?? {};
    const violations = ['soul', 'restriction']
      .map((name) => ({ field: `${name}.content`, actual_chars: codePoints(profile[name]?.content), max_chars: PROFILE_MAX }))
      .filter((violation) => violation.actual_chars > PROFILE_MAX);
    if (violations.length > 0) return fail(res, 200, 'agent_profile_too_long', 'agent profile too long', { violations });
    if (typeof body.name !== 'string' || !body.name.trim()) return fail(res, 200, 'missing_required_fields', 'name is required');
    Object.assign(agent, {
      name: body.name.trim().slice(0, 40),
      description: typeof body.description === 'string' ? body.description.slice(0, 1000) : '',
      icon_config: body.icon_config ?? agent.icon_config,
      permission_set: Array.isArray(body.permission_set) ? body.permission_set : agent.permission_set,
      model_extra_config: body.model_extra_config ?? agent.model_extra_config,
      metadata: { ...agent.metadata, scene: body.metadata?.scene ?? 'default', agent_profile: profile },
      updated_at: new Date().toISOString(),
    });
    sendJson(res, 200, envelope(agent));
  };

  const deleteRecord = (req, res, { params }) => {
    if (faulted('delete', req, res)) return;
    const index = state.agents.findIndex((agent) => agent.uuid === params.uuid);
    if (index === -1) return fail(res, 404, 'agent_not_found', 'agent not found');
    state.agents.splice(index, 1);
    sendJson(res, 200, envelope(null));
  };

  app.post('/api/v1/agents/:uuid/subscription_renew', (req, res, { params }) => {
    if (faulted('renew', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    const outcome = state.renewals.get(params.uuid) ?? 'restore';
    if (outcome === 'restore') agent.status = 'idle';
    // "silent": the renewal is accepted but the agent's status can no longer be read back.
    if (outcome === 'silent') state.silent.add(params.uuid);
    sendJson(res, 200, envelope({ subscription: { status: outcome === 'restore' ? 'active' : 'past_due' } }));
  });

  app.post('/api/v1/icons', async (req, res, { url }) => {
    if (faulted('upload', req, res)) return;
    if (url.searchParams.get('type') !== 'agent') return fail(res, 200, 'invalid_request_body', 'unknown icon type');
    const body = await readBody(req);
    if (body.length > ICON_MAX_BYTES + 4096) return fail(res, 413, 'request_body_too_large', 'icon too large');
    const file = filePart(body, req.headers['content-type']);
    if (!file || !/^image\/(png|jpeg|gif|webp)$/.test(file.type) || file.bytes.length === 0) return fail(res, 200, 'invalid_request_body', 'an image file is required');
    const key = `icon-${randomBytes(8).toString('hex')}`;
    state.icons.set(key, file);
    sendJson(res, 200, envelope({ icon_key: key, icon_url: `${origin(req)}/api/v1/icons/files/${key}` }));
  });

  app.get('/api/v1/icons/files/:key', (_req, res, { params }) => {
    const file = state.icons.get(params.key);
    if (!file) return fail(res, 404, 'resource_not_found', 'icon not found');
    res.writeHead(200, { 'Content-Type': file.type, 'X-Content-Type-Options': 'nosniff', 'Cache-Control': 'no-store' });
    res.end(file.bytes);
  });

  app.get('/api/v1/workspace/relevant_info/list', (req, res, { url }) => {
    if (faulted('relevant', req, res)) return;
    const search = (url.searchParams.get('search') ?? '').trim().toLowerCase();
    const size = Math.max(1, Number(url.searchParams.get('page_size')) || 50);
    const matches = (entry) => !search || Object.values(entry).join(' ').toLowerCase().includes(search);
    sendJson(res, 200, envelope({
      roleInfos: { data: ROLES.filter(matches).slice(0, size) },
      acntInfos: { data: MEMBERS.filter(matches).slice(0, size) },
    }));
  });

  // Self-hosted runtime: what it reported, and two settings it applies on its own schedule.
  const runtimeOf = (agent) => {
    if (agent.install_mode !== 'custom' || !agent.first_connected_at) return { has_connected: false, runtime: null, latest_version: '1.9.0' };
    const host = agent.metadata.self_host?.host ?? {};
    return {
      has_connected: true,
      runtime: {
        environment: { kind: 'host', hostname: host.hostname ?? '', ip: '10.0.4.12', os: host.os ?? '', distro: host.distro ?? '', release: host.release ?? '' },
        current_version: agent.metadata.agent_update_status?.current_version ?? '',
        received_at: agent.updated_at,
      },
      latest_version: '1.9.0',
    };
  };
  const online = (agent) => agent.status === 'idle' || agent.status === 'busy';
  // A setting the runtime picks up: applied two reads after it was saved while online.
  const converge = (setting, agent) => {
    if (setting.state === 'applying' && online(agent) && ++setting.reads >= 2) {
      setting.state = 'applied';
      setting.applied_enabled = setting.enabled;
      setting.applied_revision = setting.revision;
    }
    if (setting.state === 'offline_pending' && online(agent)) setting.state = 'applying';
  };
  // Nothing chosen yet: the runtime last reported automatic upgrades off.
  const autoUpdateOf = (uuid) => {
    state.autoUpdates ??= new Map();
    const agent = find(uuid);
    const initial = agent && online(agent) ? 'applied' : 'offline_pending';
    if (!state.autoUpdates.has(uuid)) state.autoUpdates.set(uuid, { enabled: null, revision: 0, state: initial, applied_enabled: false, applied_revision: 0, error_code: null, reads: 0 });
    return state.autoUpdates.get(uuid);
  };
  const observabilityOf = (uuid) => {
    state.observability ??= new Map();
    if (!state.observability.has(uuid)) state.observability.set(uuid, { enabled: false, revision: 1, state: 'applied', applied_enabled: false, applied_revision: 1, error_code: '', reads: 0, savedAt: 0 });
    return state.observability.get(uuid);
  };
  const publicSetting = ({ reads: _reads, savedAt: _savedAt, ...rest }) => rest;

  // The install configuration: the runtime key is per agent; one key holds a quote, as real keys may.
  app.get('/api/v1/agents/:uuid/install-config', (req, res, { params }) => {
    if (faulted('installConfig', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    sendJson(res, 200, envelope({
      agent_uuid: agent.uuid,
      api_key: agent.uuid === 'agt-infra' ? "kak_loopback_7f3c'e9" : `kak_loopback_${agent.uuid.replace(/[^a-z0-9]/gi, '')}`,
      install: { linux: { install_url: `${origin(req)}/downloads/kph-agent/install.sh` } },
      status: 'ready',
      workspace_uuid: WORKSPACE,
      byok_install_config_revision: 0,
      model_source: 'vorn',
    }));
  });

  // Model access of self-hosted agents: a revision store; a save against an older revision is a 409.
  const byokOf = (uuid) => {
    state.byok ??= new Map();
    if (!state.byok.has(uuid)) state.byok.set(uuid, { revision: 0, config_base64: null });
    return state.byok.get(uuid);
  };
  app.get('/api/v1/agents/:uuid/byok/install-config', (req, res, { params }) => {
    if (faulted('byok', req, res)) return;
    if (!find(params.uuid)) return fail(res, 404, 'agent_not_found', 'agent not found');
    sendJson(res, 200, envelope(byokOf(params.uuid)));
  });
  app.put('/api/v1/agents/:uuid/byok/install-config', async (req, res, { params }) => {
    if (faulted('byok', req, res)) return;
    if (!find(params.uuid)) return fail(res, 404, 'agent_not_found', 'agent not found');
    const body = (await readJson(req)) ?? {};
    const stored = byokOf(params.uuid);
    if (body.expected_revision !== stored.revision) return fail(res, 409, 'revision_conflict', 'installation settings changed');
    if (body.config_base64 !== null && (typeof body.config_base64 !== 'string' || body.config_base64.length > 90_000)) return fail(res, 200, 'invalid_request_body', 'config_base64 must be text or null');
    Object.assign(stored, { revision: stored.revision + 1, config_base64: body.config_base64 });
    sendJson(res, 200, envelope({ revision: stored.revision }));
  });
  app.get('/api/v1/agents/:uuid/model-catalog', (req, res, { params }) => {
    if (faulted('modelCatalog', req, res)) return;
    if (!find(params.uuid)) return fail(res, 404, 'agent_not_found', 'agent not found');
    sendJson(res, 200, envelope({ source: byokOf(params.uuid).config_base64 ? 'byok' : 'vorn', models: [{ id: 'standard', name: 'Standard' }] }));
  });
  app.post('/__test/agents/:uuid/byok', async (req, res, { params }) => {
    Object.assign(byokOf(params.uuid), (await readJson(req)) ?? {});
    sendJson(res, 200, { ok: true });
  });

  // Workspace data permission: saved at once, applied by the runtime only after a reinstall.
  const ozkOf = (uuid) => {
    state.ozk ??= new Map();
    if (!state.ozk.has(uuid)) state.ozk.set(uuid, { enabled: false, applied: false, reinstall_required: false });
    return state.ozk.get(uuid);
  };
  app.get('/api/v1/agents/:uuid/ozk-install-config', (req, res, { params }) => {
    if (faulted('ozk', req, res)) return;
    if (!find(params.uuid)) return fail(res, 404, 'agent_not_found', 'agent not found');
    sendJson(res, 200, envelope(ozkOf(params.uuid)));
  });
  app.put('/api/v1/agents/:uuid/ozk-install-config', async (req, res, { params }) => {
    if (faulted('ozk', req, res)) return;
    if (!find(params.uuid)) return fail(res, 404, 'agent_not_found', 'agent not found');
    const { enabled } = (await readJson(req)) ?? {};
    if (typeof enabled !== 'boolean') return fail(res, 200, 'invalid_request_body', 'enabled must be a boolean');
    const setting = ozkOf(params.uuid);
    Object.assign(setting, { enabled, reinstall_required: enabled !== setting.applied });
    sendJson(res, 200, envelope(setting));
  });

  app.get('/api/v1/agents/:uuid/runtime', (req, res, { params }) => {
    if (faulted('runtime', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    sendJson(res, 200, envelope(runtimeOf(agent)));
  });
  app.get('/api/v1/agents/:uuid/auto-update', (req, res, { params }) => {
    if (faulted('autoUpdate', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    const setting = autoUpdateOf(agent.uuid);
    converge(setting, agent);
    sendJson(res, 200, envelope(publicSetting(setting)));
  });
  app.put('/api/v1/agents/:uuid/auto-update', async (req, res, { params }) => {
    if (faulted('autoUpdate', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    const { enabled } = (await readJson(req)) ?? {};
    if (typeof enabled !== 'boolean') return fail(res, 200, 'invalid_request_body', 'enabled must be a boolean');
    const setting = autoUpdateOf(agent.uuid);
    Object.assign(setting, { enabled, revision: setting.revision + 1, state: online(agent) ? 'applying' : 'offline_pending', reads: 0 });
    sendJson(res, 200, envelope(publicSetting(setting)));
  });
  app.get('/api/v1/agents/:uuid/self-observability', (req, res, { params }) => {
    if (faulted('observability', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    const setting = observabilityOf(agent.uuid);
    converge(setting, agent);
    sendJson(res, 200, envelope({ self_observability: publicSetting(setting), updated_at: agent.updated_at }));
  });
  app.put('/api/v1/agents/:uuid/self-observability', async (req, res, { params }) => {
    if (faulted('observability', req, res)) return;
    const agent = find(params.uuid);
    if (!agent) return fail(res, 404, 'agent_not_found', 'agent not found');
    const setting = observabilityOf(agent.uuid);
    // The service allows one change every 5 seconds.
    if (Date.now() - setting.savedAt < 5000) {
      res.setHeader('Retry-After', '5');
      return fail(res, 429, 'too_many_requests', 'self-observability changes are rate limited');
    }
    const { enabled } = (await readJson(req)) ?? {};
    Object.assign(setting, { enabled: enabled === true, revision: setting.revision + 1, state: online(agent) ? 'applying' : 'offline_pending', reads: 0, savedAt: Date.now() });
    sendJson(res, 200, envelope({ self_observability: publicSetting(setting), updated_at: new Date().toISOString() }));
  });

  app.delete('/__test/agents', (_req, res) => {
    reset();
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/agents/seed', async (req, res) => {
    state.agents = generatedAgents((await readJson(req)) ?? {});
    sendJson(res, 200, { ok: true, count: state.agents.length });
  });
  app.post('/__test/agents/faults', async (req, res) => {
    const fault = (await readJson(req)) ?? {};
    state.faults.push({ count: 1, ...fault });
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/agents/create-check', async (req, res) => {
    state.createCheck = (await readJson(req)) ?? {};
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/agents/:uuid', (_req, res, { params }) => sendJson(res, find(params.uuid) ? 200 : 404, find(params.uuid) ?? null));
  app.post('/__test/agents/:uuid/status', async (req, res, { params }) => {
    state.statusOverrides.set(params.uuid, (await readJson(req)) ?? {});
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/agents/:uuid/renewal', async (req, res, { params }) => {
    state.renewals.set(params.uuid, ((await readJson(req)) ?? {}).outcome ?? 'restore');
    sendJson(res, 200, { ok: true });
  });
}

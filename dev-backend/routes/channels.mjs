// Message channels: account bindings, the connector catalogue, QR logins, runtime start/stop and
// each account's conversations with their history and attachments, in memory. Every agent gets a
// few sample accounts the first time its list is asked for.
//
// Test controls (under /__test/channels):
//   POST   /faults  {method, path (regex), status, errorCode, message, times, delayMs} (see faults.mjs)
//   POST   /script  {qrOutcome: "approved" | "expired" | "failed" | "conflict", qrPendingPolls,
//                    repeatCursor: true (history repeats its cursor), integrationsTotalLie: n}
//   GET    /state   accounts, QR challenges and the bodies received
//   DELETE /state   forget everything
import { randomUUID } from 'node:crypto';
import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';

const HISTORY_PAGE = 20;
const OVERWRITE = 'channel_account_overwrite_required';
const PNG_1PX = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==', 'base64');

const field = (name, required, sensitive = false) => ({ name, label: name.replace(/_/g, ' '), required, sensitive, type: sensitive ? 'password' : 'text' });
const CONNECTORS = [
  { platform: 'weixin', display_name: 'WeChat', login_modes: ['qr_code'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false } },
  { platform: 'wecom', display_name: 'WeCom', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, stream: true, text: true, webhook: false }, fields: [field('bot_id', true), field('secret', true, true)] },
  { platform: 'dingtalk', display_name: 'DingTalk', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, stream: true, text: true, webhook: false }, fields: [field('client_id', true), field('client_secret', true, true), field('robot_code', false)] },
  { platform: 'feishu', display_name: 'Feishu', login_modes: ['credential', 'qr_code'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false }, fields: [field('app_id', true), field('app_secret', true, true)] },
  { platform: 'lark', display_name: 'Lark', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false }, fields: [field('app_id', true), field('app_secret', true, true)] },
  { platform: 'slack', display_name: 'Slack', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: true, webhook_registration: 'manual' }, fields: [field('bot_token', true, true), field('signing_secret', true, true)] },
  { platform: 'teams', display_name: 'Teams', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: true, webhook_registration: 'automatic' }, fields: [field('client_id', true), field('client_secret', true, true), field('tenant_id', false)] },
  { platform: 'telegram', display_name: 'Telegram', login_modes: ['credential'], capabilities: { direct_chat: true, group_chat: true, text: true, webhook: false }, fields: [field('bot_token', true, true)] },
];
const KEY_FIELDS = ['app_id', 'client_id', 'bot_id', 'bot_token'];

function integration(agentUuid, platform, extra = {}) {
  const bindingUuid = randomUUID();
  const now = new Date().toISOString();
  return {
    binding_uuid: bindingUuid,
    channel_uuid: randomUUID(),
    agent_uuid: agentUuid,
    platform,
    alias: '',
    name: '',
    mode: CONNECTORS.find((c) => c.platform === platform)?.capabilities.webhook ? 'webhook' : 'socket',
    enabled: true,
    chatterbox_enabled: false,
    chatterbox_rules: '',
    credentials: {},
    entry_policy: { group_at_bot_only: true, group_chat_enabled: true, private_chat_enabled: true },
    reply_policy: { send_final_only: true, send_thinking: false },
    session_policy: { conversation_scope: 'chat', permission_mode: 'default' },
    platform_config: {},
    runtime: { account_uuid: `acc-${bindingUuid.slice(0, 8)}`, runtime_status: 'stopped', status: 'active', workspace_uuid: 'ws_demo' },
    status: { binding_status: 'active', channel_status: 'active', invalid: false },
    created_at: now,
    updated_at: now,
    ...extra,
  };
}

function sampleIntegrations(agentUuid) {
  return [
    integration(agentUuid, 'feishu', { name: 'Ops Assistant', credentials: { app_id: 'cli_a1b2c3d4' }, chatterbox_enabled: true, runtime: { account_uuid: 'acc-feishu-demo', runtime_status: 'running', stream_connection_state: 'connected', status: 'active', workspace_uuid: 'ws_demo' } }),
    integration(agentUuid, 'dingtalk', { name: 'On-call bot', credentials: { client_id: 'ding_demo_client' }, runtime: { account_uuid: 'acc-ding-demo', runtime_status: 'running', stream_connection_state: 'reconnecting', stream_last_error: 'stream closed by peer', status: 'active' } }),
    integration(agentUuid, 'weixin', { alias: 'Release desk', name: 'wxid_release', runtime: { account_uuid: 'acc-weixin-demo', runtime_status: 'stopped', status: 'active' } }),
    integration(agentUuid, 'slack', { name: 'sre-helper', credentials: { bot_id: 'B01DEMO' }, runtime: { account_uuid: 'acc-slack-demo', runtime_status: 'running', status: 'active', webhook_url: '/im/slack/events/9f8e7d6c5b4a3f2e1d0c' } }),
  ];
}

function sampleConversations(accountUuid, platform) {
  const names = ['Checkout on-call', 'Payments SRE', 'Release train', 'Zhang Wei', 'Li Na', 'Database guild'];
  return Array.from({ length: 25 }, (_, i) => {
    const group = i % 3 !== 1;
    return {
      uuid: `${accountUuid}-s${String(i + 1).padStart(2, '0')}`,
      name: `${names[i % names.length]}${i >= names.length ? ` ${Math.floor(i / names.length) + 1}` : ''}`,
      chat_id: `${platform}:chat:${1000 + i}`,
      chat_type: group ? 'group' : 'private',
      platform,
      channel_account_uuid: accountUuid,
      channel_account_name: 'Ops Assistant',
      delivery_config_hidden: i % 7 === 6,
      duplicate_private_name: false,
      last_interaction_at: new Date(Date.UTC(2026, 2, 10, 9, 0) - i * 3_600_000).toISOString(),
    };
  });
}

function sampleMessages(session) {
  const start = Date.UTC(2026, 2, 8, 8, 0);
  return Array.from({ length: 45 }, (_, i) => {
    const user = i % 2 === 0;
    return {
      id: String(i + 1),
      source: user ? 'im_user' : i % 10 === 9 ? 'automation' : 'agent',
      sender: user ? `im:${session.platform}:tenant:user:ou_${(0x1a2b3c4d5e6f7080 + i).toString(16).padStart(16, '0')}` : '',
      body: user ? `Question ${i + 1}: is checkout latency back to normal?` : `**Update ${i + 1}**: p95 latency is 180 ms, within the objective.`,
      attachments: i === 44 ? [{ asset_uuid: 'asset-png', name: 'latency.png', kind: 'image' }, { asset_uuid: 'asset-csv', name: '../report\u0007.csv', kind: 'file' }] : [],
      occurred_at: new Date(start + i * 1_800_000).toISOString(),
    };
  });
}

function page(rows, url, fallbackSize) {
  const pageIndex = Math.max(1, Number(url.searchParams.get('page')) || 1);
  const pageSize = Math.max(1, Math.min(200, Number(url.searchParams.get('page_size')) || fallbackSize));
  return { data: rows.slice((pageIndex - 1) * pageSize, pageIndex * pageSize), pageInfo: { pageIndex, pageSize, totalCount: rows.length, count: rows.length } };
}

export function register(app) {
  const state = { integrations: [], seeded: new Set(), challenges: new Map(), conversations: new Map(), messages: new Map(), bodies: [], script: {} };
  app.state.channels = state;
  const faults = installFaults(app, '/__test/channels/faults');
  const ok = (res, content) => sendJson(res, 200, envelope(content));
  const fail = (res, status, errorCode, message, content = null) =>
    sendJson(res, status, envelope(content, { success: false, code: status, errorCode, message }));

  const agentRows = (agentUuid) => {
    if (!state.seeded.has(agentUuid)) {
      state.seeded.add(agentUuid);
      state.integrations.push(...sampleIntegrations(agentUuid));
    }
    return state.integrations.filter((row) => row.agent_uuid === agentUuid);
  };
  const byAccount = (agentUuid, accountUuid) => agentRows(agentUuid).find((row) => row.runtime.account_uuid === accountUuid);
  const conversationsOf = (row) => {
    const key = row.runtime.account_uuid;
    if (!state.conversations.has(key)) state.conversations.set(key, sampleConversations(key, row.platform));
    return state.conversations.get(key);
  };
  const messagesOf = (session) => {
    if (!state.messages.has(session.uuid)) state.messages.set(session.uuid, sampleMessages(session));
    return state.messages.get(session.uuid);
  };

  app.post('/__test/channels/script', async (req, res) => {
    Object.assign(state.script, (await readJson(req)) ?? {});
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/channels/state', (_req, res) =>
    sendJson(res, 200, { integrations: state.integrations, challenges: [...state.challenges.values()], bodies: state.bodies }),
  );
  app.delete('/__test/channels/state', (_req, res) => {
    Object.assign(state, { integrations: [], bodies: [], script: {} });
    for (const map of [state.seeded, state.challenges, state.conversations, state.messages]) map.clear();
    faults.clear();
    sendJson(res, 200, { ok: true });
  });

  const base = '/api/v1/agents/:agent_uuid';
  app.get(`${base}/im-integrations`, (_req, res, { params, url }) => {
    const reply = page(agentRows(params.agent_uuid), url, 100);
    if (state.script.integrationsTotalLie) reply.pageInfo.totalCount += state.script.integrationsTotalLie;
    ok(res, reply);
  });

  app.post(`${base}/im-integrations`, async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    state.bodies.push({ op: 'create', body });
    const credentials = body.credentials ?? {};
    const key = KEY_FIELDS.map((k) => credentials[k]).find((v) => typeof v === 'string' && v !== '');
    if (!key || !CONNECTORS.some((c) => c.platform === body.platform)) return fail(res, 400, 'credential_validation_failed', 'credential validation failed: status=400');
    agentRows(params.agent_uuid);
    const existing = state.integrations.find((row) => row.platform === body.platform && KEY_FIELDS.some((k) => row.credentials[k] === key));
    if (existing && body.overwrite !== true) {
      const other = existing.agent_uuid !== params.agent_uuid;
      return fail(res, 409, OVERWRITE, 'Channel account overwrite confirmation is required.', {
        existing_account_name: existing.name,
        existing_account_uuid: existing.runtime.account_uuid,
        existing_agent_name: other ? 'Billing Agent' : 'Current Agent',
        existing_agent_uuid: existing.agent_uuid,
        existing_binding_uuid: existing.binding_uuid,
        overwrite_type: other ? 'different_agent_same_channel_account' : 'same_agent_same_channel_account',
        invalidates_old_link: other,
        requires_new_account: false,
      });
    }
    if (existing) existing.status = { ...existing.status, invalid: existing.agent_uuid !== params.agent_uuid, overwritten_by_agent_name: 'Current Agent' };
    const row = integration(params.agent_uuid, body.platform, {
      name: key,
      credentials: Object.fromEntries(KEY_FIELDS.filter((k) => k in credentials && k !== 'bot_token').map((k) => [k, credentials[k]])),
      chatterbox_enabled: body.chatterbox_enabled === true,
      chatterbox_rules: body.chatterbox_rules ?? '',
      session_policy: body.session_policy ?? {},
      platform_config: body.platform_config ?? {},
    });
    row.runtime.runtime_status = 'running';
    state.integrations = state.integrations.filter((r) => !(existing && r === existing && existing.agent_uuid === params.agent_uuid));
    state.integrations.push(row);
    ok(res, { integration: row, binding_uuid: row.binding_uuid, channel_uuid: row.channel_uuid });
  });

  app.patch(`${base}/im-integrations/:binding_uuid`, async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    state.bodies.push({ op: 'update', body });
    const row = agentRows(params.agent_uuid).find((r) => r.binding_uuid === params.binding_uuid);
    if (!row) return fail(res, 404, 'not_found', 'integration not found');
    for (const key of ['alias', 'enabled', 'chatterbox_enabled', 'chatterbox_rules']) if (key in body) row[key] = body[key];
    if (body.session_policy) row.session_policy = { ...row.session_policy, ...body.session_policy };
    if (body.platform_config) row.platform_config = { ...row.platform_config, ...body.platform_config };
    if (body.enabled === true) row.runtime.status = 'active';
    row.updated_at = new Date().toISOString();
    ok(res, row);
  });

  app.delete(`${base}/im-integrations/:binding_uuid`, (_req, res, { params }) => {
    agentRows(params.agent_uuid);
    state.integrations = state.integrations.filter((r) => !(r.agent_uuid === params.agent_uuid && r.binding_uuid === params.binding_uuid));
    ok(res, null);
  });

  const catalogueEntry = ({ fields: _fields, ...entry }) => entry;
  app.get(`${base}/channel-connectors`, (_req, res) => ok(res, { connectors: CONNECTORS.map(catalogueEntry) }));
  app.get(`${base}/channel-connectors/:platform`, (_req, res, { params }) => {
    const connector = CONNECTORS.find((c) => c.platform === params.platform);
    if (!connector) return fail(res, 404, 'not_found', 'connector not found');
    ok(res, { connector: catalogueEntry(connector), credential_schema: { fields: connector.fields ?? [] } });
  });

  app.post(`${base}/channel-connectors/:platform/login/start`, async (req, res, { params }) => {
    state.bodies.push({ op: 'qrStart', body: (await readJson(req)) ?? {} });
    const uuid = randomUUID();
    const challenge = { challenge_uuid: uuid, agent_uuid: params.agent_uuid, platform: params.platform, status: 'pending', polls: 0, qr_code_url: `https://login.example.test/qr/${uuid}`, expires_at: new Date(Date.now() + 120_000).toISOString() };
    state.challenges.set(uuid, challenge);
    ok(res, { challenge: { ...challenge, polls: undefined } });
  });

  app.post(`${base}/channel-connectors/:platform/login/poll`, async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    state.bodies.push({ op: 'qrPoll', body });
    const challenge = state.challenges.get(body.challenge_uuid);
    if (!challenge || challenge.platform !== params.platform) return fail(res, 404, 'not_found', 'challenge not found');
    challenge.polls += 1;
    if (challenge.status === 'pending' && challenge.polls > (state.script.qrPendingPolls ?? 1)) {
      const outcome = state.script.qrOutcome ?? 'approved';
      if (outcome === 'conflict' && body.overwrite !== true) {
        return fail(res, 409, OVERWRITE, 'Channel account overwrite confirmation is required.', { overwrite_type: 'different_agent_same_channel_account', existing_agent_name: 'Billing Agent', existing_account_name: 'Release desk' });
      }
      challenge.status = outcome === 'conflict' ? 'approved' : outcome;
      if (challenge.status === 'approved') {
        const row = integration(challenge.agent_uuid, challenge.platform, { name: 'wxid_new_login', runtime: { account_uuid: `acc-${randomUUID().slice(0, 8)}`, runtime_status: 'running', status: 'active' } });
        agentRows(challenge.agent_uuid);
        state.integrations.push(row);
        return ok(res, { challenge: { challenge_uuid: challenge.challenge_uuid, status: 'approved' }, account: { account_uuid: row.runtime.account_uuid } });
      }
    }
    ok(res, { challenge: { challenge_uuid: challenge.challenge_uuid, status: challenge.status, qr_code_url: challenge.qr_code_url } });
  });

  const accountBase = `${base}/channel-accounts/:account_uuid`;
  for (const action of ['start', 'stop']) {
    app.post(`${accountBase}/${action}`, (_req, res, { params }) => {
      const row = byAccount(params.agent_uuid, params.account_uuid);
      if (!row) return fail(res, 404, 'not_found', 'account not found');
      row.runtime = { ...row.runtime, runtime_status: action === 'start' ? 'running' : 'stopped', stream_connection_state: action === 'start' ? 'connected' : '', stream_last_error: '' };
      ok(res, { account: { account_uuid: params.account_uuid, runtime_status: row.runtime.runtime_status, status: row.runtime.status, state: { stream_connection_state: row.runtime.stream_connection_state } } });
    });
  }

  const session = (params) => {
    const row = byAccount(params.agent_uuid, params.account_uuid);
    return row ? conversationsOf(row).find((s) => s.uuid === params.session_uuid) : undefined;
  };
  app.get(`${accountBase}/sessions`, (_req, res, { params, url }) => {
    const row = byAccount(params.agent_uuid, params.account_uuid);
    if (!row) return fail(res, 404, 'not_found', 'account not found');
    const search = (url.searchParams.get('search') ?? '').toLowerCase();
    const type = url.searchParams.get('chat_type');
    const hidden = url.searchParams.get('delivery_config_hidden');
    const rows = conversationsOf(row).filter(
      (s) => (!search || s.name.toLowerCase().includes(search)) && (!type || s.chat_type === type) && (!hidden || String(s.delivery_config_hidden) === hidden),
    );
    ok(res, page(rows, url, 20));
  });
  app.get(`${accountBase}/sessions/:session_uuid`, (_req, res, { params }) => {
    const found = session(params);
    return found ? ok(res, found) : fail(res, 404, 'not_found', 'conversation not found');
  });
  app.patch(`${accountBase}/sessions/:session_uuid/delivery-visibility`, async (req, res, { params }) => {
    const found = session(params);
    if (!found) return fail(res, 404, 'not_found', 'conversation not found');
    found.delivery_config_hidden = ((await readJson(req)) ?? {}).delivery_config_hidden === true;
    ok(res, found);
  });
  app.get(`${accountBase}/sessions/:session_uuid/messages`, (_req, res, { params, url }) => {
    const found = session(params);
    if (!found) return fail(res, 404, 'not_found', 'conversation not found');
    const all = messagesOf(found);
    const before = url.searchParams.get('before_id');
    const end = before === null ? all.length : Math.max(0, all.findIndex((m) => m.id === before));
    const start = Math.max(0, end - HISTORY_PAGE);
    const next = state.script.repeatCursor ? all[all.length - HISTORY_PAGE]?.id ?? null : start > 0 ? all[start].id : null;
    ok(res, { data: all.slice(start, end), next_before_id: next });
  });
  app.get(`${accountBase}/sessions/:session_uuid/messages/:message_id/attachments/:asset_uuid/download`, (_req, res, { params }) => {
    if (!session(params)) return fail(res, 404, 'not_found', 'conversation not found');
    const png = params.asset_uuid === 'asset-png';
    const body = png ? PNG_1PX : Buffer.from('minute,p95_ms\n09:00,182\n09:01,179\n');
    res.writeHead(200, { 'Content-Type': png ? 'image/png' : 'text/csv', 'Content-Length': body.length, 'Cache-Control': 'no-store' });
    res.end(body);
  });
}

// Agent-to-agent collaboration, in memory: each agent's card (identifier and description), the
// callers it authorises and the agents that authorised it. "agt-release" starts with an
// identifier, two callers and two agents it may call; other agents start with nothing saved.
// The service assigns each agent a suffix; a saved identifier is permanent.
//
// Test controls (under /__test/a2a):
//   POST   /faults  {method, path (regex), status, errorCode, message, times} — the next matching requests fail
//   GET    /state   cards, trusts and the requests answered ({method, path, query, body}), in order
//   DELETE /state   back to the samples, no faults
import { createHash } from 'node:crypto';
import { envelope, readJson, sendJson } from '../server.mjs';

const IDENTIFIER = /^[a-z][a-z0-9]*(?:-[a-z0-9]+)*_[a-z0-9]{6}$/;
const suffixOf = (agent) => `_${createHash('sha256').update(agent).digest('hex').slice(0, 6)}`;

// Other workspaces' agents that callers may name, by identifier or uuid.
const DIRECTORY = [
  { uuid: '7c1e4b2a-90d3-4f6e-a8b5-2d9c0f1e3a47', canonical: 'ticket-reader_q1w2e3', name: 'Ticket Reader', workspace: 'Support' },
  { uuid: 'b4f0a3c9-1e27-4d58-96ab-3c8e2f7d0b16', canonical: 'cost-watch_m4n5p6', name: 'Cost Watch', workspace: 'FinOps' },
  { uuid: 'e29d7f10-5b4c-4a83-b1e6-8f0c3d2a9b75', canonical: 'db-steward_z7x8c9', name: 'DB Steward', workspace: 'Data Platform' },
];

function samples() {
  const trusts = new Map();
  trusts.set('agt-release', [
    { source_agent_uuid: DIRECTORY[0].uuid, source_canonical_name: DIRECTORY[0].canonical, source_display_name: DIRECTORY[0].name, source_workspace_name: DIRECTORY[0].workspace, approval_mode: 'default', guard_prompt: 'Only ask about release dates and known issues.', enabled: true },
    { source_agent_uuid: '5a8f2c1d-3e4b-4c6a-9d7e-0f1a2b3c4d5e', source_display_name: '5a8f2c1d-3e4b-4c6a-9d7e-0f1a2b3c4d5e', approval_mode: 'trusted_full', guard_prompt: '', enabled: false },
  ]);
  const cards = new Map([['agt-release', { canonical_name: `release-steward${suffixOf('agt-release')}`, description: 'I am Release Steward from the Loopback workspace.\nAsk me for release dates, blockers and the state of the build matrix.', enabled: true }]]);
  const reachable = new Map([
    [
      'agt-release',
      [
        { target: DIRECTORY[2].canonical, display_name: DIRECTORY[2].name, description: 'Answers questions about schema changes and migration windows.', online: true, workspace_name: DIRECTORY[2].workspace },
        { target: DIRECTORY[1].canonical, display_name: DIRECTORY[1].name, description: '', online: false, workspace_name: DIRECTORY[1].workspace },
      ],
    ],
  ]);
  return { cards, trusts, reachable };
}

export function register(app) {
  const state = { ...samples(), faults: [], log: [] };
  const fail = (res, status, errorCode, message) => sendJson(res, status, envelope(null, { success: false, code: status, errorCode, message }));

  app.intercept(async (req, res, { url }) => {
    if (!/^\/api\/v1\/agents\/[^/]+\/a2a\//.test(url.pathname)) return false;
    const raw = req.method === 'PUT' ? await readJson(req).catch(() => undefined) : undefined;
    req.a2aBody = raw ?? {};
    state.log.push({ method: req.method, path: url.pathname, query: url.search, body: raw ?? null });
    const fault = state.faults.find((f) => f.method === req.method && new RegExp(f.path).test(url.pathname));
    if (!fault) return false;
    fault.times -= 1;
    if (fault.times <= 0) state.faults.splice(state.faults.indexOf(fault), 1);
    fail(res, fault.status ?? 500, fault.errorCode ?? 'internal_error', fault.message ?? 'failed');
    return true;
  });

  app.post('/__test/a2a/faults', async (req, res) => {
    state.faults.push({ times: 1, ...((await readJson(req)) ?? {}) });
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/a2a/state', (_req, res) => sendJson(res, 200, { cards: Object.fromEntries(state.cards), trusts: Object.fromEntries(state.trusts), log: state.log }));
  app.delete('/__test/a2a/state', (_req, res) => {
    Object.assign(state, samples());
    state.faults.length = 0;
    state.log.length = 0;
    sendJson(res, 200, { ok: true });
  });

  const cardOf = (agent) => ({ canonical_name: '', description: '', enabled: false, ...state.cards.get(agent), canonical_name_suffix: suffixOf(agent) });
  const trustsOf = (agent) => state.trusts.get(agent) ?? [];

  app.get('/api/v1/agents/:agent/a2a/export', (_req, res, { params }) => sendJson(res, 200, envelope(cardOf(params.agent))));
  app.put('/api/v1/agents/:agent/a2a/export', (req, res, { params }) => {
    const body = req.a2aBody;
    const current = cardOf(params.agent);
    const name = typeof body.canonical_name === 'string' ? body.canonical_name : '';
    if (current.canonical_name && name !== current.canonical_name) return fail(res, 409, 'canonical_name_immutable', 'the identifier cannot be changed');
    if (name && (!IDENTIFIER.test(name) || !name.endsWith(current.canonical_name_suffix))) return fail(res, 400, 'invalid_canonical_name', 'the identifier is not valid');
    state.cards.set(params.agent, { canonical_name: name, description: typeof body.description === 'string' ? body.description : current.description, enabled: body.enabled === true });
    sendJson(res, 200, envelope(cardOf(params.agent)));
  });

  app.get('/api/v1/agents/:agent/a2a/trusts', (_req, res, { params }) => sendJson(res, 200, envelope({ trusts: trustsOf(params.agent) })));
  app.put('/api/v1/agents/:agent/a2a/trusts', (req, res, { params }) => {
    const body = req.a2aBody;
    const typed = typeof body.source_agent_uuid === 'string' ? body.source_agent_uuid.trim() : '';
    if (!typed) return fail(res, 400, 'invalid_request_body', 'source_agent_uuid is required');
    const known = DIRECTORY.find((entry) => entry.uuid === typed || entry.canonical === typed);
    if (!known && IDENTIFIER.test(typed)) return fail(res, 404, 'agent_not_found', 'no agent has this identifier');
    const uuid = known?.uuid ?? typed;
    const trust = {
      source_agent_uuid: uuid,
      ...(known ? { source_canonical_name: known.canonical, source_display_name: known.name, source_workspace_name: known.workspace } : { source_display_name: uuid }),
      approval_mode: body.approval_mode === 'trusted_full' ? 'trusted_full' : 'default',
      guard_prompt: typeof body.guard_prompt === 'string' ? body.guard_prompt : '',
      enabled: body.enabled !== false,
    };
    const list = trustsOf(params.agent).filter((entry) => entry.source_agent_uuid !== uuid);
    const index = trustsOf(params.agent).findIndex((entry) => entry.source_agent_uuid === uuid);
    if (index >= 0) list.splice(index, 0, trust);
    else list.unshift(trust);
    state.trusts.set(params.agent, list);
    sendJson(res, 200, envelope({ trust: { source_agent_uuid: uuid } }));
  });
  app.delete('/api/v1/agents/:agent/a2a/trusts/:source', (_req, res, { params }) => {
    state.trusts.set(params.agent, trustsOf(params.agent).filter((entry) => entry.source_agent_uuid !== params.source));
    sendJson(res, 200, envelope({ deleted: true }));
  });
  app.get('/api/v1/agents/:agent/a2a/reachable-agents', (_req, res, { params }) => sendJson(res, 200, envelope({ reachable_agents: state.reachable.get(params.agent) ?? [] })));
}

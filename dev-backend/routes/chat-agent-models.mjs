// Loaded after agents.mjs (files load in name order): its fixed paths such as
// /api/v1/agents/available must match before this file's /api/v1/agents/:agent_uuid.
// Agents' model catalogues, their localised descriptions, quick skills, a session's model and
// the user's model preference.
//
// Test controls:
//   PUT /__test/agents/:agent_uuid {model_config?, status?, skills?, descriptions_state?} — what the agent offers
//   GET /__test/agents/:agent_uuid/requests — how often the catalogue and descriptions were read
//   GET /__test/session-models/:session_uuid — the model last stored for a session
import { envelope, readJson, sendJson } from '../server.mjs';

const SAMPLE_MODELS = [
  {
    id: 'loopback-swift',
    name: 'Swift',
    provider_id: 'loopback',
    provider_name: 'Loopback',
    context_tokens: 128000,
    tornel_credit: { dynamic: false, unified_multiplier: 0.5 },
    reasoning: { supports_enable: true, supports_disable: true, effort: { status: 'available', levels: ['low', 'medium', 'high'], default_level: 'medium' } },
  },
  { id: 'loopback-deep', name: 'Deep', provider_id: 'loopback', provider_name: 'Loopback', context_tokens: 200000, tornel_credit: { dynamic: true } },
];

const DESCRIPTIONS = {
  en: { 'loopback-swift': 'Quick answers for everyday operations.', 'loopback-deep': 'Careful reasoning for incidents and plans.' },
  zh: { 'loopback-swift': '日常运维的快速回答。', 'loopback-deep': '适合故障与计划的细致推理。' },
};

function agentOf(app, uuid) {
  app.state.chatAgents ??= new Map();
  let agent = app.state.chatAgents.get(uuid);
  if (!agent) {
    agent = {
      uuid,
      status: 'online',
      model_config: { source: 'vorn', tornel_release_version: 'loopback-1', generation: 1, models: SAMPLE_MODELS },
      skills: [
        { uuid: 'skill-rotate-logs', name: 'rotate-logs', alias: 'rotate-logs', description: 'Rotates and compresses logs on a host', status: 'enabled' },
        { uuid: 'skill-inspect-disk', name: 'inspect-disk', alias: 'inspect-disk', description: 'Reports what fills a disk', status: 'enabled' },
      ],
      descriptionsState: 'ready',
      requests: { detail: 0, descriptions: [] },
    };
    app.state.chatAgents.set(uuid, agent);
  }
  return agent;
}

export function register(app) {
  // Agent records of the chat's own sample agents. The path is shared with fixed names of other
  // areas (available, statuses, kphcli-install-config, ...) and with the agents area's "agt-"
  // records, so only other single-segment ids are answered here.
  const FIXED = new Set(['available', 'statuses', 'summary', 'kphcli-install-config', 'create', 'name:check']);
  app.intercept((req, res, { url }) => {
    const match = req.method === 'GET' && /^\/api\/v1\/agents\/([^/]+)$/.exec(url.pathname);
    if (!match) return false;
    const id = decodeURIComponent(match[1]);
    if (FIXED.has(id) || id.startsWith('agt-')) return false;
    const params = { agent_uuid: id };
    const agent = agentOf(app, params.agent_uuid);
    agent.requests.detail += 1;
    sendJson(res, 200, envelope({ uuid: agent.uuid, name: agent.name ?? 'Loopback Ops', status: agent.status, model_config: agent.model_config }));
    return true;
  });

  app.get('/api/v1/agents/:agent_uuid/model-descriptions', (req, res, { params }) => {
    const agent = agentOf(app, params.agent_uuid);
    const language = String(req.headers['accept-language'] ?? 'en').startsWith('zh') ? 'zh' : 'en';
    agent.requests.descriptions.push(language);
    const config = agent.model_config ?? {};
    const models = (config.models ?? []).map((model) => ({ id: model.id, provider_id: model.provider_id, description: DESCRIPTIONS[language][model.id], description_language: language }));
    sendJson(res, 200, envelope({ state: agent.descriptionsState, model_config: { tornel_release_version: config.tornel_release_version, generation: config.generation, models } }));
  });

  app.get('/api/v1/agents/:agent_uuid/skills/quick_list', (_req, res, { params }) => {
    const id = params.agent_uuid;
    const catalogue = app.state.catalogueSkills;
    const override = catalogue?.overrides.get(id);
    if (override) return sendJson(res, 200, envelope(override));
    if (catalogue && !app.state.chatAgents?.has(id)) return sendJson(res, 200, envelope(catalogue.defaults));
    sendJson(res, 200, envelope({ data: agentOf(app, id).skills }));
  });

  app.put('/api/v1/sessions/:session_uuid/model', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    app.state.sessionModels ??= new Map();
    if (typeof body.model !== 'string' || body.model.trim() === '') return sendJson(res, 400, envelope(null, { success: false, code: 400, message: 'model is required', errorCode: 'invalid_model' }));
    app.state.sessionModels.set(params.session_uuid, body);
    sendJson(res, 200, envelope(body));
  });

  app.get('/api/v1/me/model-preference', (_req, res) => sendJson(res, 200, envelope(app.state.modelPreference ?? { model: 'auto' })));
  app.put('/api/v1/me/model-preference', async (req, res) => {
    app.state.modelPreference = (await readJson(req)) ?? {};
    sendJson(res, 200, envelope(app.state.modelPreference));
  });

  app.put('/__test/agents/:agent_uuid', async (req, res, { params }) => {
    const agent = agentOf(app, params.agent_uuid);
    const body = (await readJson(req)) ?? {};
    if (body.model_config !== undefined) agent.model_config = body.model_config;
    if (body.status !== undefined) agent.status = body.status;
    if (body.name !== undefined) agent.name = body.name;
    if (body.skills !== undefined) agent.skills = body.skills;
    if (body.descriptions_state !== undefined) agent.descriptionsState = body.descriptions_state;
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/session-models/:session_uuid', (_req, res, { params }) => sendJson(res, 200, app.state.sessionModels?.get(params.session_uuid) ?? null));
  app.get('/__test/agents/:agent_uuid/requests', (_req, res, { params }) => sendJson(res, 200, agentOf(app, params.agent_uuid).requests));
}

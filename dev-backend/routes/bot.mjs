// Task bots, in memory: one shared conversation per agent and the tasks it has run. The agent
// "agt-release" has a bot with a handful of tasks in every state; other agents have none until
// one is created. The main session and each task session carry a short stored history.
//
// Test controls (under /__test/bot):
//   POST   /faults      {method, path (regex), status, errorCode, message, times} — the next matching requests fail
//   POST   /seed        {agent, tasks, conversation?} — the agent gets a fresh bot with `tasks` generated
//                        tasks (with `conversation`, each started by a question of the shared conversation
//                        that the bot answered, the newest task last)
//   POST   /icon        {agent, icon_config} — the bot's icon from now on (its version stays)
//   GET    /avatar.png  a small image to point a custom icon at
//   POST   /capability  {agent, value} — the agent record's bot capability from now on (null removes it)
//   POST   /bump        {agent, model?} — another member saved the settings (the version moves on; the model when given)
//   GET    /state       bots and the requests answered ({method, path, query, body}), in order
//   DELETE /state       back to the sample bot, no faults
import { randomUUID } from 'node:crypto';
import { envelope, readJson, sendJson } from '../server.mjs';
import { historyOf } from './session-history.mjs';
import { describeSession } from './sessions.mjs';

const CREATOR = 'user:acc-loopback-1';
const USER = { sender_id: CREATOR, creator_info: { name: 'Loopback User', kind: 'user' } };
const ACTIVE = new Set(['queued', 'dispatched', 'running', 'waiting_approval']);
const BASE_TIME = Date.parse('2026-12-17T09:00:00Z');

function say(app, sessionUuid, at, message) {
  const history = historyOf(app, sessionUuid);
  const id = history.nextId++;
  const record = { id, message_uuid: `${sessionUuid}-m${id}`, session_uuid: sessionUuid, created_at: new Date(BASE_TIME + at * 60_000).toISOString(), ...message };
  history.messages.push(record);
  return record.message_uuid;
}

const agentSays = (agentUuid, name) => ({ sender_id: `agent:${agentUuid}`, creator_info: { name, kind: 'agent' } });
// A 2 x 2 opaque PNG.
const AVATAR_PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGOwbvoGRAwQCgAstgbNk8YhFAAAAABJRU5ErkJggg==', 'base64');

/** A bot conversation's record: the agent takes part in it beside the members. */
function botSessionRecord(agentUuid, agentName, name, sourceType) {
  return {
    name,
    source_type: sourceType,
    participant_ids: [`agent:${agentUuid}`, CREATOR],
    participant_info: [{ participant_id: `agent:${agentUuid}`, kind: 'agent', name: agentName, status: 'online' }],
  };
}

function task(fields) {
  return {
    session_uuid: `bot-task-${randomUUID()}`,
    source_main_message_uuid: '',
    name: '',
    reply_run_uuid: `run-${randomUUID()}`,
    runtime_status: 'completed',
    can_resume: false,
    can_write: true,
    report_message_uuid: '',
    report_status: '',
    result: null,
    ...fields,
  };
}

function sampleBot(app, agentUuid, agentName) {
  const main = `bot-main-${agentUuid}`;
  const bot = {
    uuid: `bot-${randomUUID()}`,
    agent_uuid: agentUuid,
    main_session_uuid: main,
    name: `${agentName} Bot`,
    description: 'Shared release conversation',
    role: 'You coordinate releases for the platform team. Keep answers short and link the build or ticket you used.',
    model: '',
    icon_config: { type: 'preset', preset: { icon: 'agent-1' } },
    version: 1,
    created_by: CREATOR,
  };
  // A reset seeds the same main session again: its history starts over rather than doubling.
  Object.assign(historyOf(app, main), { messages: [], nextId: 1 });
  describeSession(app, main, botSessionRecord(agentUuid, agentName, bot.name, 'bot_main'));
  const agent = agentSays(agentUuid, agentName);
  const ask = say(app, main, 0, { ...USER, content: 'Please find out why last night\'s nightly build failed, and collect the flaky tests of this week.' });
  say(app, main, 1, { ...agent, reply_to_uuid: ask, content: 'I started two tasks: one for the nightly build failure and one for the flaky tests. I will post the results here.' });
  const report = say(app, main, 14, { ...agent, content: 'The nightly build failed because the integration runner ran out of disk space; details are in the task result.' });
  const later = say(app, main, 20, { ...USER, content: 'Draft the release notes for v2.14 and check the certificate expiry of the staging hosts.' });
  say(app, main, 21, { ...agent, reply_to_uuid: later, content: 'Started: release notes for v2.14, certificate expiry check.' });
  const tasks = [
    task({
      name: 'Investigate nightly build failure',
      source_main_message_uuid: ask,
      report_message_uuid: report,
      report_status: 'completed',
      result: {
        outcome: 'delivered',
        summary: '**Cause:** the integration runner `ci-int-3` ran out of disk space at 02:14.\n\n- 41 GB of stale Docker layers\n- cleanup job disabled since 12-10\n\nSee [the build log](https://ci.example.test/builds/8841).',
        unresolved_items: null,
      },
    }),
    task({ name: 'Collect flaky tests of this week', source_main_message_uuid: ask, runtime_status: 'running', report_status: 'pending' }),
    task({ name: 'Draft release notes for v2.14', source_main_message_uuid: later, runtime_status: 'waiting_approval', report_status: 'pending' }),
    task({
      name: 'Check certificate expiry on staging',
      source_main_message_uuid: later,
      report_status: 'discarded',
      report_message_uuid: 'discarded',
      result: { outcome: 'needs_input', summary: 'Two of five staging hosts could not be reached.', unresolved_items: ['staging-4 refused SSH', 'staging-5 has no DNS record'], question: 'Should I check them through the bastion host instead?' },
    }),
    task({ name: 'Clean up stale release branches', source_main_message_uuid: later, runtime_status: 'interrupted', can_resume: true, report_status: 'interrupted' }),
    task({ name: 'Rebuild the documentation site', source_main_message_uuid: later, runtime_status: 'failed', report_status: 'failed' }),
  ];
  for (const entry of tasks) {
    describeSession(app, entry.session_uuid, botSessionRecord(agentUuid, agentName, entry.name, 'bot_task'));
    const request = say(app, entry.session_uuid, 2, { ...USER, content: entry.name });
    say(app, entry.session_uuid, 3, { ...agent, reply_to_uuid: request, content: entry.result?.summary ?? `Working on: ${entry.name}.` });
  }
  return { bot, tasks };
}

function generatedBot(agentUuid, count, app = null) {
  const bot = { uuid: `bot-${randomUUID()}`, agent_uuid: agentUuid, main_session_uuid: `bot-main-${randomUUID()}`, name: 'Generated bot', description: '', role: '', model: '', icon_config: {}, version: 1, created_by: CREATOR };
  const tasks = Array.from({ length: count }, (_, index) => task({ name: `Task ${index + 1}`, runtime_status: index % 3 === 0 ? 'running' : 'completed', result: index % 3 === 0 ? null : { outcome: 'delivered', summary: `Result ${index + 1}`, unresolved_items: null } }));
  if (app) {
    const main = bot.main_session_uuid;
    describeSession(app, main, botSessionRecord(agentUuid, 'Agent', bot.name, 'bot_main'));
    tasks.forEach((entry, index) => {
      const ask = say(app, main, index * 2, { ...USER, content: `Please take on task ${index + 1}.` });
      say(app, main, index * 2 + 1, { ...agentSays(agentUuid, 'Agent'), reply_to_uuid: ask, content: `Started task ${index + 1}.` });
      entry.source_main_message_uuid = ask;
    });
  }
  return { bot, tasks };
}

function inGroup(entry, group) {
  switch (group) {
    case 'active':
      return ACTIVE.has(entry.runtime_status);
    case 'attention':
      return ['waiting_approval', 'interrupted', 'failed'].includes(entry.runtime_status) || (entry.result !== null && entry.result.outcome !== 'delivered');
    case 'delivered':
      return !ACTIVE.has(entry.runtime_status) && entry.result?.outcome === 'delivered';
    default:
      return true;
  }
}

export function register(app) {
  const state = { bots: new Map(), seeded: false, faults: [], log: [], capability: new Map() };
  const agentNamed = (uuid) => app.state.agents?.agents?.find((agent) => agent.uuid === uuid);
  const seed = () => {
    if (state.seeded) return;
    state.seeded = true;
    state.bots.set('agt-release', sampleBot(app, 'agt-release', agentNamed('agt-release')?.name ?? 'Release Steward'));
  };
  const fail = (res, status, errorCode, message) => sendJson(res, status, envelope(null, { success: false, code: status, errorCode, message }));
  const missing = (res) => fail(res, 404, 'resource_not_found', 'bot not found');

  app.intercept(async (req, res, { url }) => {
    if (!/^\/api\/v1\/agents\/[^/]+\/bot(\/|$)/.test(url.pathname)) return false;
    seed();
    const raw = req.method === 'GET' || req.method === 'DELETE' ? undefined : await readJson(req).catch(() => undefined);
    req.botBody = raw ?? {};
    state.log.push({ method: req.method, path: url.pathname, query: url.search, body: raw ?? null });
    const fault = state.faults.find((f) => f.method === req.method && new RegExp(f.path).test(url.pathname));
    if (!fault) return false;
    fault.times -= 1;
    if (fault.times <= 0) state.faults.splice(state.faults.indexOf(fault), 1);
    const status = fault.status ?? 500;
    fail(res, status, fault.errorCode ?? 'internal_error', fault.message ?? 'failed');
    return true;
  });

  app.post('/__test/bot/faults', async (req, res) => {
    state.faults.push({ times: 1, ...((await readJson(req)) ?? {}) });
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/bot/seed', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    seed();
    state.bots.set(body.agent, generatedBot(body.agent, Number(body.tasks) || 0, body.conversation === true ? app : null));
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/bot/icon', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    seed();
    const entry = state.bots.get(body.agent);
    if (entry) entry.bot = { ...entry.bot, icon_config: body.icon_config ?? {} };
    sendJson(res, entry ? 200 : 404, { ok: Boolean(entry) });
  });
  app.get('/__test/bot/avatar.png', (_req, res) => {
    res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': AVATAR_PNG.length, 'Cache-Control': 'no-store' });
    res.end(AVATAR_PNG);
  });
  app.post('/__test/bot/capability', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const agent = agentNamed(body.agent);
    if (agent) agent.metadata = { ...agent.metadata, capabilities: body.value === null ? {} : { bot: body.value } };
    sendJson(res, agent ? 200 : 404, { ok: Boolean(agent) });
  });
  app.post('/__test/bot/bump', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    seed();
    const entry = state.bots.get(body.agent);
    const model = typeof body.model === 'string' ? body.model : undefined;
    if (entry) entry.bot = { ...entry.bot, version: entry.bot.version + 1, role: `${entry.bot.role}\nAlways name the owner of each follow-up.`, ...(model === undefined ? {} : { model }) };
    sendJson(res, entry ? 200 : 404, { ok: Boolean(entry) });
  });
  app.get('/__test/bot/state', (_req, res) => sendJson(res, 200, { bots: Object.fromEntries([...state.bots].map(([agent, entry]) => [agent, entry.bot])), log: state.log }));
  app.delete('/__test/bot/state', (_req, res) => {
    state.bots.clear();
    state.seeded = false;
    state.faults.length = 0;
    state.log.length = 0;
    sendJson(res, 200, { ok: true });
  });

  const withBot = (handler) => (req, res, context) => {
    const entry = state.bots.get(context.params.agent);
    return entry ? handler(req, res, { ...context, entry }) : missing(res);
  };

  app.get('/api/v1/agents/:agent/bot', withBot((_req, res, { entry }) => sendJson(res, 200, envelope(entry.bot))));

  app.post('/api/v1/agents/:agent/bot', (req, res, { params }) => {
    if (state.bots.has(params.agent)) return fail(res, 409, 'bot_already_exists', 'the agent already has a bot');
    if (typeof req.botBody.request_id !== 'string' || req.botBody.request_id === '') return fail(res, 400, 'invalid_request_body', 'request_id is required');
    const entry = { bot: { ...generatedBot(params.agent, 0).bot, name: `${agentNamed(params.agent)?.name ?? 'Agent'} Bot` }, tasks: [] };
    state.bots.set(params.agent, entry);
    sendJson(res, 200, envelope(entry.bot));
  });

  app.put(
    '/api/v1/agents/:agent/bot',
    withBot((req, res, { entry }) => {
      const body = req.botBody;
      if (body.bot_uuid !== entry.bot.uuid) return missing(res);
      if (body.version !== entry.bot.version) return fail(res, 409, 'version_conflict', 'the bot was changed by someone else');
      if (typeof body.role !== 'string' || Buffer.byteLength(body.role, 'utf8') > 16_384) return fail(res, 400, 'invalid_request_body', 'role too long');
      entry.bot = { ...entry.bot, role: body.role, model: typeof body.model === 'string' ? body.model : entry.bot.model, version: entry.bot.version + 1 };
      sendJson(res, 200, envelope(entry.bot));
    }),
  );

  app.delete(
    '/api/v1/agents/:agent/bot',
    withBot((_req, res, { entry, params, url }) => {
      if (url.searchParams.get('bot_uuid') !== entry.bot.uuid) return missing(res);
      state.bots.delete(params.agent);
      sendJson(res, 200, envelope({ deleted: true }));
    }),
  );

  app.post(
    '/api/v1/agents/:agent/bot/enter',
    withBot((req, res, { entry }) => {
      if (req.botBody.bot_uuid !== entry.bot.uuid) return missing(res);
      sendJson(res, 200, envelope({ bot_uuid: entry.bot.uuid, main_session_uuid: entry.bot.main_session_uuid, memory_epoch: 0 }));
    }),
  );

  app.get(
    '/api/v1/agents/:agent/bot/tasks',
    withBot((_req, res, { entry, url }) => {
      const limit = Math.min(100, Math.max(1, Number(url.searchParams.get('limit')) || 50));
      const offset = Math.max(0, Number(url.searchParams.get('offset')) || 0);
      const session = url.searchParams.get('session_uuid');
      const group = url.searchParams.get('group') ?? 'all';
      const rows = entry.tasks.filter((row) => (!session || row.session_uuid === session) && inGroup(row, group));
      sendJson(res, 200, envelope(rows.slice(offset, offset + limit)));
    }),
  );

  app.post(
    '/api/v1/agents/:agent/bot/resume',
    withBot((req, res, { entry }) => {
      const body = req.botBody;
      const row = entry.tasks.find((candidate) => candidate.session_uuid === body.task_session_uuid);
      if (body.bot_uuid !== entry.bot.uuid || !row) return missing(res);
      if (!row.can_resume || row.reply_run_uuid !== body.reply_run_uuid) return fail(res, 409, 'resume_state_changed', 'the task cannot be resumed now');
      Object.assign(row, { runtime_status: 'queued', can_resume: false, reply_run_uuid: `run-${randomUUID()}`, report_status: 'pending' });
      sendJson(res, 200, envelope({ session_uuid: row.session_uuid, request_message_uuid: `msg-${randomUUID()}` }));
    }),
  );
}

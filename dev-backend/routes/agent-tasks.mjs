// The user's task sessions with agents: the session list, summaries, creation and deletion.
// The records live on the chat sessions of ./sessions.mjs (one session state for both areas);
// this file owns only the list side and its sample tasks.
//
// Test controls (each under /__test/agent-tasks):
//   DELETE /                     back to the sample tasks (other sessions are left alone)
//   POST   /sessions             {sessions: [{...record, summary?}]} adds or replaces task sessions
//   PATCH  /sessions/:uuid       {record?, summary?} merges into a session's record and summary
//   GET    /sessions/:uuid       {record, summary} or 404
//   POST   /faults               {method, path, status, times, delayMs, ...}: see ../faults.mjs
import { randomUUID } from 'node:crypto';
import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';
import { historyOf } from './session-history.mjs';
import { sessionOf } from './sessions.mjs';

const USER = 'user:user-loopback-1';
const OTHER_USER = 'user:acnt_mira';
const MINUTE = 60_000;

const TITLES = [
  'Draft the 2.14 release notes',
  '整理本周发布检查清单',
  'Check why the nightly build is slow',
  '回顾支付服务的错误预算',
  'Summarise open incidents from last week and propose owners for each follow-up item before Friday',
  'Compare staging and production feature flags',
  '给新同事准备入职文档的目录和每一节的要点说明，越详细越好',
  'Find flaky tests in the checkout suite',
  'Prepare the on-call handover',
  'Estimate the cost of the new cache cluster',
];
const PREVIEWS = ['The draft is ready for review.', '清单已更新，还差两项。', 'Build time went up after the cache change.', ''];

function taskRecord(agentUuid, index, { status = 'active', createdBy = USER, minutesAgo = index * 7 } = {}) {
  const at = new Date(Date.now() - minutesAgo * MINUTE).toISOString();
  return {
    session_uuid: `task-${agentUuid}-${status}-${index + 1}`,
    name: `${TITLES[index % TITLES.length]}${index >= TITLES.length ? ` (${Math.floor(index / TITLES.length) + 1})` : ''}`,
    desc: index % 3 === 0 ? 'Started from the agent workspace.' : '',
    status,
    session_type: 'manual',
    source_type: 'user',
    source_id: `task_${index + 1}`,
    participant_ids: [createdBy, `agent:${agentUuid}`],
    created_by: createdBy,
    created_at: at,
    updated_at: at,
    metadata: { model_intelligence: 'auto' },
  };
}

function botRecord(agentUuid, index) {
  const at = new Date(Date.now() - index * MINUTE).toISOString();
  return {
    session_uuid: `bot-${agentUuid}-${index + 1}`,
    name: index === 0 ? 'Bot' : `Bot task ${index}`,
    status: 'active',
    source_type: index === 0 ? 'bot_main' : 'bot_task',
    participant_ids: [USER, `agent:${agentUuid}`],
    created_by: USER,
    created_at: at,
    updated_at: at,
  };
}

function summaryFor(record, index) {
  const preview = PREVIEWS[index % PREVIEWS.length];
  const summary = {
    last_message_at: record.updated_at,
    last_message_preview: preview,
    unread_count: index % 5 === 1 ? 2 : 0,
    mentioned_me: index % 10 === 1,
  };
  if (index === 2) {
    summary.reply_runs = [{ reply_run_id: `run-${record.session_uuid}`, request_message_uuid: `${record.session_uuid}-q`, target_agent_uuid: record.participant_ids[1].slice(6), status: 'completed', revision: 3, queued_at: record.updated_at }];
  }
  return summary;
}

/** The sample tasks: a busy agent with more than a page, bot sessions newest, some by a colleague. */
function sampleTasks() {
  const tasks = [];
  // The bot's sessions are the newest: a first page of them alone makes the list read on.
  for (let i = 0; i < 20; i += 1) tasks.push({ record: botRecord('agt-release', i) });
  for (let i = 0; i < 26; i += 1) {
    const record = taskRecord('agt-release', i, { minutesAgo: 30 + i * 7, createdBy: i === 4 ? OTHER_USER : USER });
    // The service is still naming this one; it gets its title half a minute after start.
    if (i === 3) Object.assign(record, { name: '', metadata: { ...record.metadata, auto_title: true } });
    tasks.push({ record, summary: summaryFor(record, i), ...(i === 3 ? { pendingTitle: 'Draft a rollback plan for 2.14', titleAt: Date.now() + 30_000 } : {}) });
  }
  for (let i = 0; i < 6; i += 1) {
    const record = taskRecord('agt-release', i + 3, { status: 'completed', minutesAgo: 60 * 24 * (i + 1) + (i === 5 ? 60 * 24 * 400 : 0) });
    tasks.push({ record, summary: summaryFor(record, i + 3) });
  }
  for (let i = 0; i < 3; i += 1) {
    const record = taskRecord('agt-docs', i + 1, { minutesAgo: 12 + i * 40 });
    tasks.push({ record, summary: summaryFor(record, i + 1) });
  }
  for (let i = 0; i < 2; i += 1) tasks.push({ record: taskRecord('agt-triage', i, { minutesAgo: 5 + i }) });
  return tasks;
}

/** Each sample task opens on a short exchange with its agent. */
function seedHistory(app, record, topic) {
  const history = historyOf(app, record.session_uuid);
  if (history.messages.length > 0) return;
  const agent = record.participant_ids.find((id) => id.startsWith('agent:')) ?? 'agent:loopback-agent';
  const question = { id: history.nextId++, message_uuid: `${record.session_uuid}-q`, session_uuid: record.session_uuid, sender_id: record.created_by, content: topic, created_at: record.created_at, creator_info: { name: 'Loopback User', kind: 'user' } };
  const answer = { id: history.nextId++, message_uuid: `${record.session_uuid}-a`, session_uuid: record.session_uuid, sender_id: agent, reply_to_uuid: question.message_uuid, content: `On it: ${topic}.`, created_at: record.updated_at, creator_info: { name: 'Agent', kind: 'agent' } };
  history.messages.push(question, answer);
}

function tasksOf(app) {
  const sessions = (app.state.sessions ??= new Map());
  return [...sessions.values()].filter((session) => session.task && session.record);
}

function store(app, { record, summary, pendingTitle, titleAt }) {
  const session = sessionOf(app, record.session_uuid);
  session.task = true;
  session.record = record;
  session.summary = summary ?? null;
  session.pendingTitle = pendingTitle ? { title: pendingTitle, at: titleAt } : null;
  seedHistory(app, record, pendingTitle ?? record.name);
}

function reset(app) {
  for (const session of tasksOf(app)) app.state.sessions.delete(session.uuid);
  for (const task of sampleTasks()) store(app, task);
}

function accountOf(app, req) {
  const entry = app.state.auth?.tokens.get(String(req.headers['x-ai-auth-token'] ?? ''));
  return entry ? `user:${entry.account.userUuid}` : USER;
}

/** Titles the service has finished choosing by now. */
function nameDue(app) {
  for (const session of tasksOf(app)) {
    if (!session.pendingTitle || session.pendingTitle.at > Date.now()) continue;
    const now = new Date().toISOString();
    session.record = { ...session.record, name: session.pendingTitle.title, updated_at: now, metadata: { ...session.record.metadata, auto_title: false } };
    session.pendingTitle = null;
  }
}

function listed(app, url) {
  nameDue(app);
  const participant = url.searchParams.get('participant_id') ?? '';
  const status = url.searchParams.get('status') ?? '';
  return tasksOf(app)
    .map((session) => session.record)
    .filter((record) => !participant || record.participant_ids.includes(participant))
    .filter((record) => !status || (status === 'active' ? record.status === 'active' : record.status !== 'active'))
    .sort((a, b) => Date.parse(b.updated_at) - Date.parse(a.updated_at));
}

export function register(app) {
  installFaults(app, '/__test/agent-tasks/faults');
  reset(app);

  app.get('/api/v1/sessions', (_req, res, { url }) => {
    const all = listed(app, url);
    const page = Math.max(1, Math.floor(Number(url.searchParams.get('page')) || 1));
    const size = Math.min(100, Math.max(1, Math.floor(Number(url.searchParams.get('page_size')) || 20)));
    const data = all.slice((page - 1) * size, page * size);
    sendJson(res, 200, envelope({ data, pageInfo: { count: data.length, pageIndex: page, pageSize: size, totalCount: all.length } }));
  });

  app.post('/api/v1/sessions/summary', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const uuids = Array.isArray(body.session_uuids) ? body.session_uuids.filter((uuid) => typeof uuid === 'string').slice(0, 200) : [];
    const data = [];
    for (const uuid of uuids) {
      const session = app.state.sessions?.get(uuid);
      if (session?.task) data.push({ session_uuid: uuid, unread_count: 0, mentioned_me: false, last_message_preview: '', last_message_at: null, ...(session.summary ?? {}) });
    }
    sendJson(res, 200, envelope({ data }));
  });

  app.post('/api/v1/sessions', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const participants = Array.isArray(body.participant_ids) ? body.participant_ids.filter((id) => typeof id === 'string') : [];
    if (participants.length === 0) return sendJson(res, 400, envelope(null, { success: false, code: 400, message: 'participant_ids required', errorCode: 'invalid_params' }));
    const now = new Date().toISOString();
    const creator = accountOf(app, req);
    const record = {
      session_uuid: `ses-${randomUUID()}`,
      name: typeof body.name === 'string' ? body.name : '',
      desc: typeof body.desc === 'string' ? body.desc : '',
      status: 'active',
      session_type: 'manual',
      source_type: 'user',
      source_id: `task_${Date.now()}`,
      participant_ids: [creator, ...participants.filter((id) => id !== creator)],
      created_by: creator,
      created_at: now,
      updated_at: now,
      metadata: typeof body.metadata === 'object' && body.metadata !== null ? body.metadata : {},
    };
    store(app, { record });
    sendJson(res, 200, envelope(record));
  });

  app.delete('/api/v1/sessions/:session_uuid', (req, res, { params }) => {
    const session = app.state.sessions?.get(params.session_uuid);
    if (!session?.task) return sendJson(res, 404, envelope(null, { success: false, code: 404, message: 'session not found', errorCode: 'session_not_found' }));
    if (session.record.created_by !== accountOf(app, req)) return sendJson(res, 403, envelope(null, { success: false, code: 403, message: 'only the creator deletes a task', errorCode: 'permission_denied' }));
    app.state.sessions.delete(params.session_uuid);
    sendJson(res, 200, envelope({ deleted: true }));
  });

  app.delete('/__test/agent-tasks', (_req, res) => {
    reset(app);
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/agent-tasks/sessions', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    for (const entry of Array.isArray(body.sessions) ? body.sessions : []) {
      const { summary, ...record } = entry;
      store(app, { record: { participant_ids: [], status: 'active', created_by: USER, updated_at: new Date().toISOString(), ...record }, summary });
    }
    sendJson(res, 200, { ok: true });
  });
  app.patch('/__test/agent-tasks/sessions/:session_uuid', async (req, res, { params }) => {
    const session = app.state.sessions?.get(params.session_uuid);
    if (!session?.task) return sendJson(res, 404, { ok: false });
    const body = (await readJson(req)) ?? {};
    if (body.record) session.record = { ...session.record, ...body.record };
    if (body.summary) session.summary = { ...(session.summary ?? {}), ...body.summary };
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/agent-tasks/sessions/:session_uuid', (_req, res, { params }) => {
    const session = app.state.sessions?.get(params.session_uuid);
    if (!session?.task) return sendJson(res, 404, null);
    sendJson(res, 200, { record: session.record, summary: session.summary });
  });
}

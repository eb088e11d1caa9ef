// Stored conversation history: the session bootstrap (first page, replay, stream cursor), older and
// newer message pages, and a generator of sessions of any size with mixed items (reasoning, tool
// calls, code, images, reports, notices). Tests shape replies through /__test/history/...:
// overlapping pages, failures on demand, replay events, reply runs.
import { envelope, readJson, sendJson } from '../server.mjs';

const MAX_LIMIT = 200;
const BASE_TIME = Date.parse('2026-03-02T08:00:00Z');

export function historyOf(app, uuid) {
  app.state.history ??= new Map();
  let history = app.state.history.get(uuid);
  if (!history) {
    history = { messages: [], sessionEvents: [], replyRuns: [], replay: [], faults: { bootstrap: 0, messages: 0, overlap: 0 }, nextId: 1 };
    app.state.history.set(uuid, history);
  }
  return history;
}

/** A deterministic generator, so a failing run can be repeated. */
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 0x1_0000_0000;
  };
}

const AGENT = 'agent:loopback-agent';
const USER = 'user:loopback-user';
const TOPICS = ['checkout latency', 'error budget', 'disk pressure on db-2', 'slow traces in payments', 'cache hit ratio', 'deploy of v2.14'];

function codeBlock(lines) {
  const body = Array.from({ length: lines }, (_, i) => `  step_${i}: collect(metric="latency_p99", window="${5 + i}m")`).join('\n');
  return `Here is the query I ran:\n\n\`\`\`yaml\nqueries:\n${body}\n\`\`\``;
}

/** Appends `count` messages to the session: questions and answers with mixed items between. */
export function generateHistory(app, uuid, { count = 50, seed = 1, sessionUuid = uuid } = {}) {
  const history = historyOf(app, uuid);
  const next = random(seed);
  let request;
  for (let i = 0; i < count; i += 1) {
    const id = history.nextId++;
    const created = new Date(BASE_TIME + id * 45_000).toISOString();
    const base = { id, message_uuid: `${uuid}-m${id}`, session_uuid: sessionUuid, created_at: created };
    const topic = TOPICS[Math.floor(next() * TOPICS.length)];
    if (i % 4 === 0 || !request) {
      request = base.message_uuid;
      history.messages.push({ ...base, sender_id: USER, content: `Message ${id}: what is going on with ${topic}?`, creator_info: { name: 'Loopback User', kind: 'user' } });
      continue;
    }
    const roll = next();
    const agent = { ...base, sender_id: AGENT, reply_to_uuid: request, creator_info: { name: 'Loopback Agent', kind: 'agent' } };
    if (i % 4 === 1) {
      history.messages.push({
        ...agent,
        content: '',
        metadata: { presentation: 'reasoning' },
        render_document: {
          type: 'doc',
          nodes: [
            { type: 'thinking', text: `Looking at ${topic} over the last hour.` },
            { type: 'tool_call', toolCallId: `tool-${id}`, title: `query ${topic}`, status: 'completed', command: `vql "${topic}" --last 1h`, output: `${Math.floor(next() * 900)} rows` },
          ],
        },
      });
    } else if (roll < 0.3) {
      history.messages.push({ ...agent, content: `Message ${id}. ${codeBlock(8 + Math.floor(next() * 30))}` });
    } else if (roll < 0.45) {
      history.messages.push({
        ...agent,
        content: `Message ${id}: chart of ${topic} attached.`,
        metadata: { attachments: [{ kind: 'internal_asset', asset_uuid: `asset-${id}`, name: `chart-${id}.png`, type: 'image', content_type: 'image/png', size: 2048 }] },
      });
    } else if (roll < 0.55) {
      const text = `## Report ${id}\n\n- ${topic}: stable\n- action: none`;
      history.messages.push({
        ...agent,
        content: text,
        metadata: { ui_report: { schema_version: 'vorn-ui-report@1', format: 'openui-lang', library_id: 'vorn-report', library_version: '1', source: `root = Report("${topic}")` } },
      });
    } else if (roll < 0.62) {
      history.sessionEvents.push({
        type: 'agent_connection_ready',
        payload: { session_uuid: sessionUuid, event_uuid: `ready-${id}`, connection_id: `conn-${id}`, created_at: created, timestamp: created },
      });
      history.messages.push({ ...agent, content: `Message ${id}: reconnected, continuing with ${topic}.` });
    } else {
      const paragraphs = 1 + Math.floor(next() * 5);
      history.messages.push({ ...agent, content: Array.from({ length: paragraphs }, (_, p) => `Message ${id}, part ${p + 1}: ${topic} looks ${p % 2 ? 'normal' : 'elevated'}.`).join('\n\n') });
    }
  }
  return history.messages.length;
}

function limitOf(url) {
  const limit = Number(url.searchParams.get('limit'));
  return Number.isFinite(limit) && limit > 0 ? Math.min(MAX_LIMIT, Math.trunc(limit)) : 20;
}

/** The page before `beforeId` (newest first when absent), with the overlap fault applied. */
function pageBefore(history, limit, beforeId) {
  const all = history.messages;
  let end = all.length;
  if (beforeId !== null && beforeId !== '') {
    const index = all.findIndex((message) => String(message.id) === beforeId || message.message_uuid === beforeId);
    end = index < 0 ? 0 : index;
  }
  const start = Math.max(0, end - limit);
  const overlap = beforeId ? Math.min(history.faults.overlap, all.length - end) : 0;
  const data = all.slice(start, end + overlap);
  const first = all[start];
  return { data, pageInfo: { count: data.length, hasMore: start > 0, nextBeforeID: start > 0 && first ? String(first.id) : '', pageSize: limit } };
}

/** The newest state of every run the session's log has seen. */
function liveRuns(app, uuid) {
  const runs = new Map();
  for (const event of app.state.sessions?.get(uuid)?.events ?? []) {
    const run = event.type === 'reply_run' ? event.payload?.reply_run : undefined;
    if (run?.reply_run_id && (runs.get(run.reply_run_id)?.revision ?? -1) <= run.revision) runs.set(run.reply_run_id, run);
  }
  return [...runs.values()];
}

const TERMINAL_RUN = new Set(['completed', 'failed', 'cancelled', 'canceled', 'expired']);

/**
 * The tail of a round still answering, as a bootstrap carries it: the log's events from the
 * oldest unfinished run's request on, without the questions (those are history).
 */
function liveReplay(app, uuid) {
  const events = app.state.sessions?.get(uuid)?.events ?? [];
  const open = new Set(liveRuns(app, uuid).filter((run) => !TERMINAL_RUN.has(run.status)).map((run) => run.request_message_uuid));
  if (open.size === 0) return [];
  const start = events.findIndex((event) => event.type === 'message.created' && open.has(event.payload?.message_uuid));
  return start < 0 ? [] : events.slice(start).filter((event) => event.type !== 'message.created');
}

function streamCursorOf(app, uuid) {
  return app.state.sessions?.get(uuid)?.events.length ?? 0;
}

function pageReply(app, uuid, history, page, extra = {}) {
  return {
    ...page,
    reply_runs: [...history.replyRuns, ...liveRuns(app, uuid)],
    server_time: new Date().toISOString(),
    session_events: history.sessionEvents.filter((event) => eventInPage(event, history.messages, page.data)),
    stream_cursor: streamCursorOf(app, uuid),
    history_complete: !page.pageInfo.hasMore,
    history_source: 'loopback',
    ...extra,
  };
}

/** An event travels with the page holding the newest message at or before it. */
function eventInPage(event, all, data) {
  if (data.length === 0) return false;
  const at = event.payload?.created_at ?? event.created_at;
  if (!at) return true;
  const start = all.indexOf(data[0]);
  const end = all.indexOf(data[data.length - 1]);
  const newer = all[end + 1];
  return (start === 0 || at >= data[0].created_at) && (!newer || at < newer.created_at);
}

function consumeFault(history, kind) {
  if (history.faults[kind] <= 0) return false;
  history.faults[kind] -= 1;
  return true;
}

function failure(res) {
  sendJson(res, 500, envelope(null, { success: false, code: 500, message: 'history unavailable', errorCode: 'internal_error' }));
}

export function register(app) {
  app.get('/api/v1/sessions/:session_uuid/bootstrap', (_req, res, { params, url }) => {
    const history = historyOf(app, params.session_uuid);
    if (consumeFault(history, 'bootstrap')) return failure(res);
    const page = pageBefore(history, limitOf(url), null);
    const replay = history.replay.length > 0 ? history.replay : liveReplay(app, params.session_uuid);
    sendJson(res, 200, envelope(pageReply(app, params.session_uuid, history, page, { replay })));
  });

  app.get('/api/v1/sessions/:session_uuid/messages', (_req, res, { params, url }) => {
    const history = historyOf(app, params.session_uuid);
    if (consumeFault(history, 'messages')) return failure(res);
    const limit = limitOf(url);
    const afterId = url.searchParams.get('after_id');
    if (afterId) {
      const index = history.messages.findIndex((message) => String(message.id) === afterId || message.message_uuid === afterId);
      const data = index < 0 ? [] : history.messages.slice(index + 1, index + 1 + limit);
      return sendJson(res, 200, envelope(pageReply(app, params.session_uuid, history, { data, pageInfo: { count: data.length, hasMore: false, nextBeforeID: '', pageSize: limit } })));
    }
    const page = pageBefore(history, limit, url.searchParams.get('before_id'));
    sendJson(res, 200, envelope(pageReply(app, params.session_uuid, history, page)));
  });

  // Test controls.
  app.post('/__test/history/:session_uuid/generate', async (req, res, { params }) => {
    const body = (await readJson(req)) ?? {};
    sendJson(res, 200, { count: generateHistory(app, params.session_uuid, { count: Number(body.count ?? 50), seed: Number(body.seed ?? 1) }) });
  });
  /** {messages?, session_events?, reply_runs?, replay?}: replaces the given parts. */
  app.put('/__test/history/:session_uuid', async (req, res, { params }) => {
    const history = historyOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    if (Array.isArray(body.messages)) history.messages = body.messages;
    if (Array.isArray(body.session_events)) history.sessionEvents = body.session_events;
    if (Array.isArray(body.reply_runs)) history.replyRuns = body.reply_runs;
    if (Array.isArray(body.replay)) history.replay = body.replay;
    history.nextId = history.messages.reduce((max, message) => Math.max(max, Number(message.id) || 0), 0) + 1;
    sendJson(res, 200, { ok: true });
  });
  /** {bootstrap: n, messages: n} failures of the next requests; {overlap: k} extra newer messages per older page. */
  app.post('/__test/history/:session_uuid/faults', async (req, res, { params }) => {
    const history = historyOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    for (const key of ['bootstrap', 'messages', 'overlap']) if (body[key] !== undefined) history.faults[key] = Math.max(0, Number(body[key]) || 0);
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/history', (_req, res) => {
    app.state.history?.clear();
    sendJson(res, 200, { ok: true });
  });
}

// Task intake webhooks, in memory. Every agent gets two workspace intakes and two custom ones
// the first time its list is asked for; a custom intake's URL carries a token that rotation
// replaces. PUT keeps every field it is not sent.
//
// Test controls (under /__test/webhooks):
//   POST   /faults    {method, path (regex), status, errorCode, message, times}  the next matching requests fail
//   POST   /activity  {uuid, activity}   the activity record of one intake from now on
//   GET    /state     intakes and the requests answered, in order
//   DELETE /state     forget everything
import { randomBytes, randomUUID } from 'node:crypto';
import { envelope, readJson, sendJson } from '../server.mjs';

const token = () => randomBytes(18).toString('base64url');

function sampleWebhooks(agentUuid, origin) {
  const base = (extra) => ({
    uuid: randomUUID(),
    target_agent_uuid: agentUuid,
    status: 'active',
    session_uuid: randomUUID(),
    aggregation_window_seconds: 0,
    metadata: { approval_mode: 'on', description: '' },
    model_config: { model: 'auto' },
    delivery: { enabled: false },
    message_template: '',
    received_message_count: 0,
    last_triggered_at: '2026-12-17T08:30:00Z',
    created_at: '2026-12-01T00:00:00Z',
    activity: { collecting: [], queued_count: 0, running_count: 0 },
    ...extra,
  });
  const custom = (name, extra = {}) => {
    const secret = token();
    return base({ kind: 'user', payload_type: 'generic_json', name, message_template: 'Triage {{title}}: {{message}}', secret, ...extra });
  };
  return [
    base({ kind: 'default_agent', payload_type: 'alert_event', name: 'alert_event', additional_instructions: '' }),
    base({ kind: 'default_agent', payload_type: 'incident', name: 'incident', aggregation_window_seconds: 300 }),
    custom('Jira fault triage', { aggregation_window_seconds: 60, activity: { collecting: [{ run_uuid: 'batch-1', input_count: 3, deadline: '2026-12-18T09:00:00Z' }], queued_count: 2, running_count: 1 } }),
    custom('Deploy notices', { status: 'paused', last_triggered_at: null }),
  ].map((hook) => ({ ...hook, origin }));
}

function publicRecord(hook) {
  const { secret, origin, ...record } = hook;
  return secret ? { ...record, url: `${origin}/api/v1/webhooks/${hook.uuid}/receive?token=${secret}` } : record;
}

export function register(app) {
  const state = { hooks: new Map(), seeded: new Set(), faults: [], log: [] };
  const origin = (req) => `http://${req.headers.host}`;

  app.intercept(async (req, res, { url }) => {
    if (!url.pathname.startsWith('/api/v1/webhooks')) return false;
    state.log.push(`${req.method} ${url.pathname}${url.search}`);
    const fault = state.faults.find((f) => f.method === req.method && new RegExp(f.path).test(url.pathname));
    if (!fault) return false;
    fault.times -= 1;
    if (fault.times <= 0) state.faults.splice(state.faults.indexOf(fault), 1);
    const status = fault.status ?? 500;
    sendJson(res, status, envelope(null, { success: false, code: status, errorCode: fault.errorCode ?? 'internal_error', message: fault.message ?? 'failed' }));
    return true;
  });

  app.post('/__test/webhooks/faults', async (req, res) => {
    state.faults.push({ times: 1, ...((await readJson(req)) ?? {}) });
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/webhooks/activity', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    const hook = state.hooks.get(body.uuid);
    if (hook) hook.activity = body.activity ?? null;
    sendJson(res, hook ? 200 : 404, { ok: Boolean(hook) });
  });
  app.get('/__test/webhooks/state', (_req, res) => sendJson(res, 200, { hooks: [...state.hooks.values()].map(publicRecord), log: state.log }));
  app.delete('/__test/webhooks/state', (_req, res) => {
    state.hooks.clear();
    state.seeded.clear();
    state.faults.length = 0;
    state.log.length = 0;
    sendJson(res, 200, { ok: true });
  });

  const notFound = (res) => sendJson(res, 404, envelope(null, { success: false, code: 404, errorCode: 'resource_not_found', message: 'webhook not found' }));
  const withHook = (handler) => async (req, res, context) => {
    const hook = state.hooks.get(context.params.hook);
    return hook && hook.status !== 'deleted' ? handler(req, res, { ...context, hook }) : notFound(res);
  };

  app.get('/api/v1/webhooks', (req, res, { url }) => {
    const agent = url.searchParams.get('target_agent_uuid') ?? '';
    if (agent && !state.seeded.has(agent)) {
      state.seeded.add(agent);
      for (const hook of sampleWebhooks(agent, origin(req))) state.hooks.set(hook.uuid, hook);
    }
    const kind = url.searchParams.get('kind');
    const search = (url.searchParams.get('search') ?? '').toLowerCase();
    const items = [...state.hooks.values()]
      .filter((hook) => hook.status !== 'deleted' && (!agent || hook.target_agent_uuid === agent))
      .filter((hook) => !kind || hook.kind === kind)
      .filter((hook) => !search || hook.name.toLowerCase().includes(search));
    const pageIndex = Math.max(1, Number(url.searchParams.get('page')) || 1);
    const pageSize = Math.max(1, Number(url.searchParams.get('page_size')) || 10);
    // Lists never carry the URL: it is fetched on purpose, one intake at a time.
    const data = items.slice((pageIndex - 1) * pageSize, pageIndex * pageSize).map((hook) => ({ ...publicRecord(hook), url: undefined }));
    sendJson(res, 200, envelope({ data, pageInfo: { count: data.length, pageIndex, pageSize, totalCount: items.length } }));
  });

  app.post('/api/v1/webhooks', async (req, res) => {
    const body = (await readJson(req).catch(() => undefined)) ?? {};
    if (typeof body.name !== 'string' || body.name.trim() === '' || typeof body.message_template !== 'string' || body.message_template.trim() === '') {
      return sendJson(res, 400, envelope(null, { success: false, code: 400, errorCode: 'invalid_request_body', message: 'name and message_template are required' }));
    }
    const hook = {
      uuid: randomUUID(),
      kind: 'user',
      payload_type: 'generic_json',
      session_uuid: randomUUID(),
      received_message_count: 0,
      last_triggered_at: null,
      created_at: new Date().toISOString(),
      activity: { collecting: [], queued_count: 0, running_count: 0 },
      ...body,
      metadata: { description: body.description ?? '', ...body.metadata },
      secret: token(),
      origin: origin(req),
    };
    state.hooks.set(hook.uuid, hook);
    sendJson(res, 200, envelope(publicRecord(hook)));
  });

  app.get('/api/v1/webhooks/:hook', withHook((_req, res, { hook }) => sendJson(res, 200, envelope(publicRecord(hook)))));
  app.get('/api/v1/webhooks/:hook/conversation', withHook((_req, res, { hook }) => sendJson(res, 200, envelope({ ...publicRecord(hook), url: undefined }))));

  app.get(
    '/api/v1/webhooks/:hook/batches/:run',
    withHook((_req, res, { hook, params }) => {
      const batch = (hook.activity?.collecting ?? []).find((entry) => entry.run_uuid === params.run);
      if (!batch) return notFound(res);
      const shown = Math.min(batch.input_count, 50);
      const items = Array.from({ length: shown }, (_, index) => ({
        uuid: `${batch.run_uuid}-input-${index + 1}`,
        content: JSON.stringify({ title: `Alert ${index + 1}`, message: `Disk usage above 90% on node-${index + 1}` }),
        received_at: new Date(Date.now() - (shown - index) * 1000).toISOString(),
      }));
      sendJson(res, 200, envelope({ run_uuid: batch.run_uuid, status: 'collecting', input_count: batch.input_count, has_more: batch.input_count > 50, items }));
    }),
  );

  app.put(
    '/api/v1/webhooks/:hook',
    withHook(async (req, res, { hook }) => {
      const body = (await readJson(req).catch(() => undefined)) ?? {};
      for (const key of ['name', 'status', 'aggregation_window_seconds', 'delivery', 'message_template', 'model_config', 'additional_instructions']) {
        if (body[key] !== undefined) hook[key] = body[key];
      }
      if (body.metadata) hook.metadata = { ...hook.metadata, ...body.metadata };
      sendJson(res, 200, envelope(publicRecord(hook)));
    }),
  );
  app.delete(
    '/api/v1/webhooks/:hook',
    withHook((_req, res, { hook }) => {
      hook.status = 'deleted';
      sendJson(res, 200, envelope(null));
    }),
  );
  app.post(
    '/api/v1/webhooks/:hook/secret/rotate',
    withHook((_req, res, { hook }) => {
      if (hook.kind !== 'user') return sendJson(res, 400, envelope(null, { success: false, code: 400, errorCode: 'invalid_request_body', message: 'only custom intakes have a URL' }));
      hook.secret = token();
      sendJson(res, 200, envelope(publicRecord(hook)));
    }),
  );
  app.post(
    '/api/v1/webhooks/:hook/cancel-queued',
    withHook((_req, res, { hook }) => {
      if (hook.activity) hook.activity = { ...hook.activity, queued_count: 0 };
      sendJson(res, 200, envelope({ canceled: true }));
    }),
  );
}

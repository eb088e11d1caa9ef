// Scheduled jobs and their runs, in memory. Every agent gets a few sample tasks the first time
// its list is asked for, so the console shows real-looking data in local runs.
//
// Test controls (under /__test/scheduled-jobs):
//   POST   /faults   {method, path (regex), status, code, errorCode, message, times} → the next
//                    matching requests fail with that envelope
//   POST   /run-reply {mode: "run" | "empty"}   what POST …/run answers
//   GET    /state    jobs and runs
//   DELETE /state    forget everything
import { randomUUID } from 'node:crypto';
import { envelope, readJson, sendJson } from '../server.mjs';

const MAX_TARGETS = 20;

function sampleJobs(agentUuid, now) {
  const day = 86_400_000;
  const base = (title, schedule, extra = {}) => ({
    uuid: randomUUID(),
    title,
    prompt: `${title}: summarise what changed and flag anything unusual.`,
    status: 'active',
    expired: false,
    target_agent_uuid: agentUuid,
    schedule,
    delivery: { enabled: false, targets: [] },
    model_config: { model: 'auto' },
    metadata: { approval_mode: 'on', model_intelligence: 'auto', schedule_input_type: 'visual' },
    expiration_at: null,
    next_run_at: new Date(now + day / 3).toISOString(),
    last_run_at: new Date(now - day / 2).toISOString(),
    last_success_at: new Date(now - day / 2).toISOString(),
    last_error: '',
    session_uuid: randomUUID(),
    created_at: new Date(now - 20 * day).toISOString(),
    created_by: 'user:acnt_demo',
    workspace_uuid: 'ws_demo',
    ...extra,
  });
  return [
    base('Daily service health report', { type: 'cron', expr: '0 9 * * *', timezone: 'Asia/Shanghai' }),
    base('Weekday error budget review', { type: 'cron', expr: '30 10 * * 1-5', timezone: 'Asia/Shanghai' }),
    base('Disk usage sweep', { type: 'interval', interval: { unit: 'hour', every: 6, at_minute: 15 }, run_at: new Date(now - 3 * day).toISOString(), timezone: 'Asia/Shanghai' }),
    base('Monthly capacity plan', { type: 'cron', expr: '0 8 1 * *', timezone: 'Asia/Shanghai' }, { status: 'paused', next_run_at: null }),
  ];
}

export function register(app) {
  const state = { jobs: new Map(), runs: new Map(), seeded: new Set(), faults: [], runReply: 'run' };
  app.state.scheduledJobs = state;

  const fail = (res, status, code, errorCode, message) =>
    sendJson(res, status, envelope(null, { success: false, code, errorCode, message }));

  app.intercept(async (req, res, { url }) => {
    const fault = state.faults.find((f) => f.method === req.method && new RegExp(f.path).test(url.pathname));
    if (!fault) return false;
    fault.times -= 1;
    if (fault.times <= 0) state.faults.splice(state.faults.indexOf(fault), 1);
    fail(res, fault.status ?? 400, fault.code ?? fault.status ?? 400, fault.errorCode ?? '', fault.message ?? 'failed');
    return true;
  });

  app.post('/__test/scheduled-jobs/faults', async (req, res) => {
    const body = (await readJson(req)) ?? {};
    state.faults.push({ times: 1, ...body });
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/scheduled-jobs/run-reply', async (req, res) => {
    state.runReply = ((await readJson(req)) ?? {}).mode ?? 'run';
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/scheduled-jobs/state', (_req, res) =>
    sendJson(res, 200, { jobs: [...state.jobs.values()], runs: Object.fromEntries(state.runs) }),
  );
  app.delete('/__test/scheduled-jobs/state', (_req, res) => {
    state.jobs.clear();
    state.runs.clear();
    state.seeded.clear();
    state.faults.length = 0;
    state.runReply = 'run';
    sendJson(res, 200, { ok: true });
  });

  const seed = (agentUuid) => {
    if (!agentUuid || state.seeded.has(agentUuid)) return;
    state.seeded.add(agentUuid);
    for (const job of sampleJobs(agentUuid, Date.now())) state.jobs.set(job.uuid, job);
  };

  const page = (items, url) => {
    const pageIndex = Math.max(1, Number(url.searchParams.get('page')) || 1);
    const pageSize = Math.max(1, Number(url.searchParams.get('page_size')) || 10);
    const slice = items.slice((pageIndex - 1) * pageSize, pageIndex * pageSize);
    return { data: slice, pageInfo: { count: slice.length, pageIndex, pageSize, totalCount: items.length } };
  };

  const validate = (body) => {
    if (!body || typeof body !== 'object') return 'request body must be an object';
    if (typeof body.title !== 'string' || body.title.trim() === '') return 'title is required';
    if (typeof body.prompt !== 'string' || body.prompt.trim() === '') return 'prompt is required';
    if (body.delivery?.enabled && !(body.delivery.targets?.length > 0)) return 'delivery.targets is required';
    if ((body.delivery?.targets?.length ?? 0) > MAX_TARGETS) return 'delivery.targets cannot exceed 20';
    return null;
  };

  app.get('/api/v1/scheduled_jobs', (_req, res, { url }) => {
    const agent = url.searchParams.get('target_agent_uuid') ?? '';
    seed(agent);
    const search = (url.searchParams.get('search') ?? '').toLowerCase();
    const status = url.searchParams.get('status');
    const expired = url.searchParams.get('expired') === 'true';
    const items = [...state.jobs.values()]
      .filter((job) => !agent || job.target_agent_uuid === agent)
      .filter((job) => !search || job.title.toLowerCase().includes(search))
      .filter((job) => (expired ? job.expired : !status || (job.status === status && !job.expired)))
      .sort((a, b) => b.created_at.localeCompare(a.created_at));
    sendJson(res, 200, envelope(page(items, url)));
  });

  app.post('/api/v1/scheduled_jobs', async (req, res) => {
    const body = await readJson(req).catch(() => undefined);
    const problem = validate(body);
    if (problem) return fail(res, 400, 400, 'invalid_request_body', problem);
    const job = {
      ...body,
      uuid: randomUUID(),
      status: 'active',
      expired: false,
      session_uuid: randomUUID(),
      next_run_at: new Date(Date.now() + 3_600_000).toISOString(),
      created_at: new Date().toISOString(),
      created_by: 'user:acnt_demo',
      workspace_uuid: 'ws_demo',
    };
    state.jobs.set(job.uuid, job);
    sendJson(res, 200, envelope(job));
  });

  const withJob = (handler) => async (req, res, context) => {
    const job = state.jobs.get(context.params.job);
    if (!job) return fail(res, 404, 404, 'resource_not_found', 'scheduled job not found');
    return handler(req, res, { ...context, job });
  };

  app.get('/api/v1/scheduled_jobs/:job', withJob((_req, res, { job }) => sendJson(res, 200, envelope(job))));

  app.put(
    '/api/v1/scheduled_jobs/:job',
    withJob(async (req, res, { job }) => {
      const body = await readJson(req).catch(() => undefined);
      const problem = validate(body);
      if (problem) return fail(res, 400, 400, 'invalid_request_body', problem);
      const updated = { ...job, ...body, uuid: job.uuid };
      state.jobs.set(job.uuid, updated);
      sendJson(res, 200, envelope(updated));
    }),
  );

  app.delete(
    '/api/v1/scheduled_jobs/:job',
    withJob((_req, res, { job }) => {
      state.jobs.delete(job.uuid);
      sendJson(res, 200, envelope(null));
    }),
  );

  app.put(
    '/api/v1/scheduled_jobs/:job/status',
    withJob(async (req, res, { job }) => {
      const action = ((await readJson(req).catch(() => undefined)) ?? {}).action;
      if (action !== 'active' && action !== 'paused') return fail(res, 400, 400, 'invalid_request_body', 'action must be active or paused');
      job.status = action;
      sendJson(res, 200, envelope(job));
    }),
  );

  app.post(
    '/api/v1/scheduled_jobs/:job/run',
    withJob((_req, res, { job }) => {
      const now = new Date().toISOString();
      const run = {
        uuid: randomUUID(),
        job_uuid: job.uuid,
        status: 'queued',
        trigger_source: 'manual',
        triggered_at: now,
        created_at: now,
        session_uuid: job.session_uuid,
        model_config: job.model_config,
        metadata: {},
      };
      const runs = state.runs.get(job.uuid) ?? [];
      runs.unshift(run);
      state.runs.set(job.uuid, runs);
      sendJson(res, 200, envelope(state.runReply === 'empty' ? {} : run));
    }),
  );

  app.get(
    '/api/v1/scheduled_jobs/:job/runs',
    withJob((_req, res, { job, url }) => {
      const status = url.searchParams.get('status');
      const runs = (state.runs.get(job.uuid) ?? []).filter((run) => !status || run.status === status);
      sendJson(res, 200, envelope(page(runs, url)));
    }),
  );
}

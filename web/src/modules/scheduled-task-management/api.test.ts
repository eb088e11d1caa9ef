import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { control, startLoopbackBackend, type LoopbackBackend } from '../../chat/testing/loopback';
import { isHttpError } from '../../http';
import {
  createScheduledTask,
  getScheduledTaskDetail,
  listScheduledTasks,
  readPage,
  runScheduledTaskNow,
  setScheduledTaskStatus,
  updateScheduledTask,
} from './api';
import { runNowErrorKind, scheduleErrorMessage } from './model/scheduleErrors';
import { createScheduledTaskForm, formFromScheduledTask } from './model/scheduleForm';
import { textsOf } from './model/testTexts';

let backend: LoopbackBackend;
beforeAll(async () => {
  backend = await startLoopbackBackend();
});
afterAll(() => backend.close());
beforeEach(async () => {
  await control(backend, 'DELETE', '/__test/scheduled-jobs/state');
  await control(backend, 'DELETE', '/__test/requests');
});

type Recorded = { method: string; path: string; query: string };
const requests = async () => (await control(backend, 'GET', '/__test/requests')) as Recorded[];

describe('scheduled task requests', () => {
  it('lists an agent’s tasks with the filter in the query', async () => {
    const all = await listScheduledTasks({ agentUuid: 'agent-a', page: 1, pageSize: 10 });
    expect(all.items.length).toBe(4);
    const paused = await listScheduledTasks({ agentUuid: 'agent-a', page: 1, pageSize: 10, filter: 'paused', search: '  plan ' });
    expect(paused.items.map((task) => task.title)).toEqual(['Monthly capacity plan']);
    const expired = await listScheduledTasks({ agentUuid: 'agent-a', page: 1, pageSize: 2, filter: 'expired' });
    expect([expired.total, expired.pageCount]).toEqual([0, 1]);
    const queries = (await requests()).filter((r) => r.path === '/api/v1/scheduled_jobs').map((r) => new URLSearchParams(r.query));
    expect(Object.fromEntries(queries[1] ?? [])).toEqual({ page: '1', page_size: '10', search: 'plan', status: 'paused', target_agent_uuid: 'agent-a' });
    expect(queries[2]?.get('expired')).toBe('true');
    expect(queries[2]?.has('status')).toBe(false);
  });

  it('creates, edits and pauses a task, reading each reply', async () => {
    const form = { ...createScheduledTaskForm(), title: 'Nightly check', prompt: 'check', targetAgentUuid: 'agent-b', scheduleExpr: '15 2 * * *' };
    const created = await createScheduledTask(form, 'Europe/Berlin');
    expect(created.schedule).toEqual({ expr: '15 2 * * *', timezone: 'Europe/Berlin', type: 'cron' });
    const detail = await getScheduledTaskDetail(created.taskUuid);
    const edit = { ...formFromScheduledTask(detail), title: 'Nightly check v2' };
    expect((await updateScheduledTask(created.taskUuid, edit, 'Europe/Berlin')).title).toBe('Nightly check v2');
    expect((await setScheduledTaskStatus(created.taskUuid, 'paused')).isEnabled).toBe(false);
  });

  it('maps the service’s validation messages', async () => {
    await control(backend, 'POST', '/__test/scheduled-jobs/faults', {
      method: 'POST',
      path: '^/api/v1/scheduled_jobs$',
      status: 400,
      errorCode: 'invalid_request_body',
      message: 'cron schedule minimum interval must be at least 1h0m0s',
    });
    const form = { ...createScheduledTaskForm(), title: 't', prompt: 'p', targetAgentUuid: 'a' };
    const error = await createScheduledTask(form, 'UTC').catch((e: unknown) => e);
    expect(scheduleErrorMessage(error, '', textsOf('en-US'))).toBe(textsOf('en-US')('errors.scheduleMinimumInterval'));
  });

  it('runs now, falling back to the newest run, and reports a busy session', async () => {
    const [task] = (await listScheduledTasks({ agentUuid: 'agent-c', page: 1, pageSize: 10 })).items;
    const id = task?.taskUuid ?? '';
    expect((await runScheduledTaskNow(id)).status).toBe('queued');
    await control(backend, 'POST', '/__test/scheduled-jobs/run-reply', { mode: 'empty' });
    const fallback = await runScheduledTaskNow(id);
    expect(fallback.jobUuid).toBe(id);
    await control(backend, 'POST', '/__test/scheduled-jobs/faults', { method: 'POST', path: '/run$', status: 409, errorCode: 'session_busy', message: 'busy' });
    const busy = await runScheduledTaskNow(id).catch((e: unknown) => e);
    expect(isHttpError(busy) && runNowErrorKind(busy)).toBe('busy');
  });
});

describe('readPage', () => {
  it.each([
    ['no page at all', 'nonsense', { items: [], page: 3, pageSize: 10, total: 0, pageCount: 1 }],
    ['a page without info', { data: [1, 2, 'x'] }, { items: [1, 2], page: 3, pageSize: 10, total: 2, pageCount: 1 }],
    ['broken info numbers', { data: [1], pageInfo: { pageIndex: 'two', pageSize: 0, totalCount: 45 } }, { items: [1], page: 3, pageSize: 1, total: 45, pageCount: 45 }],
  ])('%s', (_, reply, expected) => {
    expect(readPage(reply, { page: 3, pageSize: 10 }, (row) => (typeof row === 'number' ? row : undefined))).toEqual(expected);
  });
});

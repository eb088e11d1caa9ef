import {
  createScheduledTask as postLegacyTask,
  fetchScheduledTaskDetail,
  fetchScheduledTaskList,
  isApiMockEnabled,
  runScheduledTask,
  updateScheduledTask as putLegacyTask,
  type CallOptions,
} from '../../api';
import { readRecord, readTrimmed, firstOf } from '../../chat';
import {
  createScheduledTask,
  deleteScheduledTask,
  getScheduledTaskDetail,
  listScheduledTasks,
  readPage,
  runScheduledTaskNow,
  setScheduledTaskStatus,
  updateScheduledTask,
  type Page,
  type ScheduledTaskQuery,
} from './api';
import { readLegacyScheduleSpec, readScheduledJobRun, readScheduledTaskView, type ScheduledJobRunView, type ScheduledTaskView } from './model/scheduledJob';
import { buildScheduledJobBody, type ScheduledTaskForm } from './model/scheduleForm';

// The older task record that only the in-page mock backend serves. With the global mock switch on
// the console speaks to it instead of the scheduled-job service, which the mock cannot answer.

const quiet: CallOptions = { showErrorToast: false };

/** The console's task from a legacy record: its name, status and schedule fields mapped onto a job. */
export function readLegacyScheduledTaskView(value: unknown, options: { detail?: boolean } = {}): ScheduledTaskView | undefined {
  const record = readRecord(value);
  if (!record) return undefined;
  const status = readTrimmed(record.status);
  return readScheduledTaskView(
    {
      ...record,
      uuid: firstOf(readTrimmed, record.task_uuid, record.uuid, record.id),
      title: firstOf(readTrimmed, record.name, record.title),
      status: status === 'enabled' ? 'active' : status === 'disabled' ? 'paused' : status,
      schedule: readLegacyScheduleSpec(record),
      expiration_at: firstOf(readTrimmed, record.expiration_date, record.expiration_at),
    },
    options,
  );
}

const legacyView = (reply: unknown, detail: boolean): ScheduledTaskView => {
  const view = readLegacyScheduledTaskView(reply, { detail });
  if (!view) throw new Error('Scheduled task reply has no id');
  return view;
};

function legacyBody(form: ScheduledTaskForm, zone: string) {
  const body = buildScheduledJobBody(form, zone);
  const schedule = body.schedule;
  return {
    name: body.title,
    prompt: body.prompt,
    agent_uuid: body.target_agent_uuid,
    schedule_expr: schedule.type === 'interval' ? `@interval:${JSON.stringify(schedule.interval)}` : (schedule.expr ?? ''),
    expiration_date: form.expirationAt || null,
    input_context: body.input_context,
  };
}

/** The console's operations, chosen per call by the global mock switch. */
export const scheduledTaskConsoleApi = {
  list(query: ScheduledTaskQuery): Promise<Page<ScheduledTaskView>> {
    if (!isApiMockEnabled()) return listScheduledTasks(query);
    const params = { page: query.page, page_size: query.pageSize, agent_uuid: query.agentUuid, search: query.search?.trim() || undefined, status: query.filter };
    return fetchScheduledTaskList(params, quiet).then((reply) => readPage(reply, query, (row) => readLegacyScheduledTaskView(row)));
  },
  detail(taskUuid: string, options: CallOptions = {}): Promise<ScheduledTaskView> {
    if (!isApiMockEnabled()) return getScheduledTaskDetail(taskUuid, options);
    return fetchScheduledTaskDetail({ task_uuid: taskUuid }, undefined, options).then((reply) => legacyView(reply, true));
  },
  create(form: ScheduledTaskForm, zone: string): Promise<ScheduledTaskView> {
    if (!isApiMockEnabled()) return createScheduledTask(form, zone);
    return postLegacyTask(legacyBody(form, zone), quiet).then((reply) => legacyView(reply, true));
  },
  update(taskUuid: string, form: ScheduledTaskForm, zone: string): Promise<ScheduledTaskView> {
    if (!isApiMockEnabled()) return updateScheduledTask(taskUuid, form, zone);
    return putLegacyTask({ task_uuid: taskUuid }, legacyBody(form, zone), quiet).then((reply) => legacyView(reply, true));
  },
  setStatus(taskUuid: string, action: 'active' | 'paused'): Promise<ScheduledTaskView> {
    if (!isApiMockEnabled()) return setScheduledTaskStatus(taskUuid, action);
    const status = action === 'active' ? 'enabled' : 'disabled';
    return putLegacyTask({ task_uuid: taskUuid }, { status }, quiet).then((reply) => legacyView(reply, false));
  },
  remove(taskUuid: string): Promise<void> {
    return deleteScheduledTask(taskUuid);
  },
  runNow(taskUuid: string): Promise<ScheduledJobRunView> {
    if (!isApiMockEnabled()) return runScheduledTaskNow(taskUuid);
    return runScheduledTask({ task_uuid: taskUuid }, {}, quiet).then((reply) => {
      const run = readScheduledJobRun(reply);
      if (!run) throw new Error(`Scheduled task run not created: ${taskUuid}`);
      return run;
    });
  },
};

export type ScheduledTaskConsoleApi = typeof scheduledTaskConsoleApi;

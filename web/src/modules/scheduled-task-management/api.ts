import { z } from 'zod';
import {
  deleteScheduledJobsByJobUuid,
  getAgentChannelSessions,
  getScheduledJobs,
  getScheduledJobsByJobUuid,
  getScheduledJobsByJobUuidRuns,
  postScheduledJobs,
  postScheduledJobsByJobUuidRun,
  putScheduledJobsByJobUuid,
  putScheduledJobsByJobUuidStatus,
  withApiOperationMode,
  type CallOptions,
} from '../../api';
import { readDeliveryTargetSession, type DeliveryTargetSession } from './model/delivery';
import { readScheduledJobRun, readScheduledTaskView, type ScheduledJobRunView, type ScheduledTaskView } from './model/scheduledJob';
import { buildScheduledJobBody, type ScheduledTaskForm } from './model/scheduleForm';

// Scheduled jobs live only on the real service: every call is forced to it for its duration,
// whatever per-operation mode another view has set.
const SCHEDULED_JOB_OPERATIONS = [
  'getScheduledJobs',
  'postScheduledJobs',
  'getScheduledJobsByJobUuid',
  'putScheduledJobsByJobUuid',
  'deleteScheduledJobsByJobUuid',
  'postScheduledJobsByJobUuidRun',
  'getScheduledJobsByJobUuidRuns',
  'putScheduledJobsByJobUuidStatus',
] as const;

const real = <T>(call: () => Promise<T>): Promise<T> => withApiOperationMode([...SCHEDULED_JOB_OPERATIONS], 'real', call);

const finiteNumber = z.number().refine(Number.isFinite).optional().catch(undefined);
const pageSchema = z.looseObject({
  data: z.array(z.unknown()).catch([]),
  pageInfo: z
    .looseObject({ pageIndex: finiteNumber, pageSize: finiteNumber, totalCount: finiteNumber, count: finiteNumber })
    .optional()
    .catch(undefined),
});
const recordSchema = z.looseObject({});

export interface Page<T> {
  items: T[];
  page: number;
  pageSize: number;
  total: number;
  pageCount: number;
}

/** A list reply read leniently: what is not a page is an empty one, rows that do not read are left out. */
export function readPage<T>(reply: unknown, requested: { page: number; pageSize: number }, readRow: (row: unknown) => T | undefined): Page<T> {
  const parsed = pageSchema.safeParse(reply);
  const data = parsed.success ? parsed.data.data : [];
  const info = parsed.success ? parsed.data.pageInfo : undefined;
  const items = data.map(readRow).filter((item): item is T => item !== undefined);
  const pageSize = Math.max(1, info?.pageSize ?? requested.pageSize);
  const total = info?.totalCount ?? items.length;
  return {
    items,
    page: info?.pageIndex ?? requested.page,
    pageSize,
    total,
    pageCount: Math.max(1, Math.ceil(total / pageSize)),
  };
}

export type ScheduledTaskFilter = 'all' | 'active' | 'paused' | 'expired';

export interface ScheduledTaskQuery {
  agentUuid: string;
  page: number;
  pageSize: number;
  search?: string;
  filter?: ScheduledTaskFilter;
}

const quiet: CallOptions = { showErrorToast: false };

export function listScheduledTasks(query: ScheduledTaskQuery, options: CallOptions = quiet): Promise<Page<ScheduledTaskView>> {
  const search = query.search?.trim();
  const filter = query.filter ?? 'all';
  const params = {
    page: query.page,
    page_size: query.pageSize,
    ...(search ? { search } : {}),
    ...(filter === 'expired' ? { expired: true } : {}),
    ...(filter === 'active' || filter === 'paused' ? { status: filter } : {}),
    target_agent_uuid: query.agentUuid,
  };
  return real(async () => readPage(await getScheduledJobs(params, options), query, (row) => readScheduledTaskView(row)));
}

function requireView(reply: unknown, detail: boolean): ScheduledTaskView {
  const view = readScheduledTaskView(recordSchema.parse(reply), { detail });
  if (!view) throw new Error('Scheduled task reply has no id');
  return view;
}

export function getScheduledTaskDetail(jobUuid: string, options: CallOptions = {}): Promise<ScheduledTaskView> {
  return real(async () => requireView(await getScheduledJobsByJobUuid({ job_uuid: jobUuid }, undefined, options), true));
}

export function createScheduledTask(form: ScheduledTaskForm, zone: string): Promise<ScheduledTaskView> {
  return real(async () => requireView(await postScheduledJobs(buildScheduledJobBody(form, zone, 'create'), quiet), true));
}

export function updateScheduledTask(jobUuid: string, form: ScheduledTaskForm, zone: string): Promise<ScheduledTaskView> {
  return real(async () =>
    requireView(await putScheduledJobsByJobUuid({ job_uuid: jobUuid }, buildScheduledJobBody(form, zone, 'update'), quiet), true),
  );
}

export function deleteScheduledTask(jobUuid: string): Promise<void> {
  return real(async () => {
    await deleteScheduledJobsByJobUuid({ job_uuid: jobUuid });
  });
}

export function setScheduledTaskStatus(jobUuid: string, action: 'active' | 'paused'): Promise<ScheduledTaskView> {
  return real(async () => requireView(await putScheduledJobsByJobUuidStatus({ job_uuid: jobUuid }, { action }, quiet), false));
}

export function listScheduledTaskRuns(
  jobUuid: string,
  query: { page: number; pageSize: number; search?: string; status?: string },
): Promise<Page<ScheduledJobRunView>> {
  const search = query.search?.trim();
  const params = {
    page: query.page,
    page_size: query.pageSize,
    ...(search ? { search } : {}),
    ...(query.status && query.status !== 'all' ? { status: query.status } : {}),
  };
  return real(async () => readPage(await getScheduledJobsByJobUuidRuns({ job_uuid: jobUuid }, params, quiet), query, readScheduledJobRun));
}

/** The run a run-now started: the reply itself, else the newest run of the task. */
export function runScheduledTaskNow(jobUuid: string): Promise<ScheduledJobRunView> {
  return real(async () => {
    const started = readScheduledJobRun(await postScheduledJobsByJobUuidRun({ job_uuid: jobUuid }, {}, quiet));
    if (started) return started;
    const runs = await listScheduledTaskRuns(jobUuid, { page: 1, pageSize: 10 });
    const first = runs.items[0];
    if (!first) throw new Error(`Scheduled task run not created: ${jobUuid}`);
    return first;
  });
}

export function listDeliverySessions(
  agentUuid: string,
  query: { page: number; pageSize: number; platform?: string; search?: string },
): Promise<Page<DeliveryTargetSession>> {
  const search = query.search?.trim();
  const params = {
    page: query.page,
    page_size: query.pageSize,
    ...(query.platform ? { platform: query.platform } : {}),
    ...(search ? { search } : {}),
    status: 'active',
  };
  return getAgentChannelSessions({ agent_uuid: agentUuid }, params).then((reply) =>
    readPage(reply, query, (row) => {
      const id = typeof (row as { uuid?: unknown } | null)?.uuid === 'string' ? ((row as { uuid: string }).uuid.trim()) : '';
      return id ? readDeliveryTargetSession(row, id, 'scheduledTask') : undefined;
    }),
  );
}

// Scheduled work: the scheduled-job service and the older scheduled-task records only the
// in-page backend still serves.
import type { ApiMockHandler } from '../../dispatcher';
import { adaptMockTemplate } from '../adaptTemplate';
import { answer, answerList, answerRecord, type MockHandlerMap } from '../mockHandlers';
import { mockListReply } from '../mockReplies';

const JOB = {
  uuid: 'job_mock_1',
  title: 'Daily service health report',
  prompt: 'Summarise what changed in the service overnight and flag anything unusual.',
  status: 'active',
  expired: false,
  target_agent_uuid: 'agt_mock_1',
  schedule: { type: 'cron', expr: '0 9 * * *', timezone: 'Asia/Shanghai' },
  delivery: { enabled: false, targets: [] },
  model_config: { model: 'auto' },
  metadata: { approval_mode: 'on', model_intelligence: 'auto', schedule_input_type: 'visual' },
  next_run_at: '',
  last_run_at: '',
  last_success_at: '',
  last_error: '',
  session_uuid: 'ses_mock_1',
  created_by: 'user:acnt_mock_1',
  workspace_uuid: 'ws_mock_1',
  created_at: '',
  updated_at: '',
};

const RUN = {
  uuid: 'run_mock_1',
  job_uuid: 'job_mock_1',
  status: 'succeeded',
  trigger: 'schedule',
  session_uuid: 'ses_mock_1',
  error: '',
  metadata: { usage: { input_tokens: 1820, output_tokens: 640 }, delivery_results: [] },
  started_at: '',
  finished_at: '',
  created_at: '',
};

const LEGACY_TASK = {
  task_uuid: 'task_mock_1',
  name: 'Weekly dependency review',
  prompt: 'List the dependencies with new releases and say which ones need attention.',
  agent_uuid: 'agt_mock_1',
  status: 'enabled',
  schedule_expr: '0 10 * * 1',
  expiration_date: null,
  input_context: null,
  next_run_at: '',
  last_run_at: '',
  created_at: '',
  updated_at: '',
};

/** The older record names its agent `agent_uuid`; the console reads `target_agent_uuid` as well. */
function legacyTask(template: Record<string, unknown>): ApiMockHandler {
  return (args) => withTargetAgent(adaptMockTemplate(template, args));
}

function withTargetAgent(record: Record<string, unknown>): Record<string, unknown> {
  return { ...record, target_agent_uuid: record.agent_uuid };
}

export function scheduleMocks(): MockHandlerMap {
  return {
    getScheduledJobs: answerList({ data: [JOB], pageInfo: { pageIndex: 1, pageSize: 10, totalCount: 0 } }),
    postScheduledJobs: answer(JOB),
    getScheduledJobsByJobUuid: answerRecord(JOB, 'job_uuid'),
    putScheduledJobsByJobUuid: answerRecord(JOB, 'job_uuid'),
    deleteScheduledJobsByJobUuid: () => null,
    postScheduledJobsByJobUuidRun: answer({ ...RUN, status: 'queued', finished_at: null }),
    getScheduledJobsByJobUuidRuns: answerList({ data: [RUN], pageInfo: { pageIndex: 1, pageSize: 10, totalCount: 0 } }),
    putScheduledJobsByJobUuidStatus: answerRecord(JOB, 'job_uuid'),
    fetchScheduledTaskList: (args) => {
      // "all" is no status a task can have: it asks for no filter.
      const { status, ...rest } = args.query ?? {};
      const query = status === 'all' ? rest : args.query;
      const page = mockListReply({ data: [LEGACY_TASK], pageInfo: { pageIndex: 1, pageSize: 10, totalCount: 0 } }, { ...args, ...(query ? { query } : {}) });
      return { ...page, data: (page.data as Record<string, unknown>[]).map(withTargetAgent) };
    },
    createScheduledTask: legacyTask(LEGACY_TASK),
    fetchScheduledTaskDetail: legacyTask(LEGACY_TASK),
    updateScheduledTask: legacyTask(LEGACY_TASK),
    runScheduledTask: answer({ ...RUN, job_uuid: 'task_mock_1', status: 'queued', finished_at: null }),
    fetchScheduledTaskRuns: answerList({ data: [{ ...RUN, job_uuid: 'task_mock_1' }], pageInfo: { pageIndex: 1, pageSize: 10, totalCount: 0 } }),
  };
}

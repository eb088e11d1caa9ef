// Conversations: sessions, their history, messages, the live stream, read state and tasks.
import type { ApiOperationArgs } from '../../dispatcher';
import { adaptMockTemplate } from '../adaptTemplate';
import { answer, answerList, answerStream, type MockHandlerMap } from '../mockHandlers';

const SESSION = {
  session_uuid: 'ses_mock_1',
  uuid: 'ses_mock_1',
  title: 'Weekly release check',
  name: 'Weekly release check',
  agent_uuid: 'agt_mock_1',
  workspace_uuid: 'ws_mock_1',
  status: 'active',
  approval_mode: 'on',
  session_type: 'task',
  last_message_preview: 'The build matrix is green; two notes need a review.',
  model_config: { model: 'auto' },
  participants: [{ participant_id: 'user:acnt_mock_1', kind: 'user', name: 'Demo User' }],
  created_at: '',
  updated_at: '',
  last_message_at: '',
};

const USER_MESSAGE = {
  id: 1,
  message_uuid: 'msg_mock_1',
  session_uuid: 'ses_mock_1',
  sender_id: 'user:acnt_mock_1',
  content: 'What changed in the build since yesterday?',
  creator_info: { name: 'Demo User', kind: 'user' },
  created_at: '',
};

const ATTACHMENT = {
  asset_uuid: 'asset_mock_1',
  name: 'release-notes.md',
  content_type: 'text/markdown',
  kind: 'internal_asset',
  type: 'file',
  size: 2048,
  created_at: '',
};

const TASK = {
  task_uuid: 'task_mock_1',
  uuid: 'task_mock_1',
  title: 'Review the release notes',
  status: 'running',
  session_uuid: 'ses_mock_1',
  agent_uuid: 'agt_mock_1',
  created_at: '',
  updated_at: '',
};

function historyPage(args: ApiOperationArgs) {
  const data = [adaptMockTemplate(USER_MESSAGE, args, 1)];
  return {
    data,
    pageInfo: { count: data.length, hasMore: false, nextBeforeID: '', pageSize: 50 },
    reply_runs: [],
    session_events: [],
    server_time: new Date().toISOString(),
    history_complete: true,
  };
}

export function sessionMocks(): MockHandlerMap {
  return {
    fetchSessionList: answerList({ data: [SESSION], pageInfo: { pageIndex: 1, pageSize: 20, totalCount: 0 } }),
    createSession: answer(SESSION),
    postSessionsSummary: answer({ data: [SESSION] }),
    fetchSessionDetail: answer(SESSION),
    updateSession: answer(SESSION),
    deleteSession: () => null,
    updateSessionStatus: answer({ session: { session_uuid: 'ses_mock_1', status: 'active' } }),
    putSessionsBySessionUuidApprovalMode: answer({ approval_mode: 'on' }),
    // Never dispatched: the chat asks whether this id resolves to the mock and then keeps its own value.
    putSessionsBySessionUuidModel: answer({ session_uuid: 'ses_mock_1', model_config: { model: 'auto' } }),
    getSessionsBySessionUuidBootstrap: (args) => ({ ...historyPage(args), replay: [] }),
    fetchSessionMessages: historyPage,
    sendSessionMessage: (args) => ({ ...adaptMockTemplate({ message_uuid: 'msg_mock_2', reply_runs: [] }, args), server_time: new Date().toISOString() }),
    cancelSessionMessage: answer({ message_uuid: 'msg_mock_1', status: 'cancelled' }),
    streamSessionEvents: answerStream({ type: 'heartbeat', event_uuid: 'evt_mock_1', session_uuid: 'ses_mock_1', created_at: '' }),
    getSessionsBySessionUuidReplyRunsByReplyRunIdEvents: answer({ data: [], reply_run_id: 'run_mock_1' }),
    getSessionsBySessionUuidReadState: () => ({
      unread_count: 0,
      first_unread_message_id: null,
      last_message_id: 1,
      last_read_message_id: 1,
      last_seen_message_id: 1,
      mentioned_me: false,
    }),
    postSessionsBySessionUuidRead: answer({ unread_count: 0, first_unread_message_id: null, last_message_id: 1, last_read_message_id: 1, last_seen_message_id: 1, mentioned_me: false }),
    getSessionsBySessionUuidAttachments: answerList({ data: [ATTACHMENT], pageInfo: { pageIndex: 1, pageSize: 20, totalCount: 0 } }),
    getLantrelTask: answer(TASK),
    getLantrelTaskContext: answer({ task_uuid: 'task_mock_1', context: { summary: 'Collect the changes since the last release.', files: [] }, updated_at: '' }),
  };
}

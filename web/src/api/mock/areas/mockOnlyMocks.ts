// Operations only the in-page backend answers: no view sends them to the service, but tools and
// pages under development can exercise them by id.
import { answer, answerList, answerStream, type MockHandlerMap } from '../mockHandlers';

const page = (row: Record<string, unknown>, pageSize = 20) => answerList({ data: [row], pageInfo: { pageIndex: 1, pageSize, totalCount: 0 } });

export function mockOnlyMocks(): MockHandlerMap {
  return {
    fetchNotificationList: page({ notification_uuid: 'note_mock_1', title: 'Release Steward finished a task', content: 'The release notes are ready for review.', read: false, created_at: '' }),
    markNotificationRead: answer({ notification_uuid: 'note_mock_1', read: true, updated_at: '' }),
    streamNotifications: answerStream({ type: 'notification.created', payload: { notification_uuid: 'note_mock_1', title: 'New notification', created_at: '' } }),
    fetchTagList: page({ tag_uuid: 'tag_mock_1', name: 'release', color: 'blue', created_at: '' }),
    fetchWorkspaceList: page({ workspace_uuid: 'ws_mock_1', workspace_name: 'Demo workspace', role: 'owner', created_at: '' }),
    fetchAuditMessageList: page({ audit_id: 'audit_mock_1', account: 'demo@example.com', action: 'agent.update', content: 'Changed the agent profile', created_at: '' }),
    exportAuditMessages: answer({ export_id: 'export_mock_1', status: 'ready', file_name: 'audit-messages.csv', created_at: '' }),
    fetchAgentConnections: page({ connection_id: 'conn_mock_1', agent_uuid: 'agt_mock_1', client: 'kph-agent 1.9.0', remote_address: '10.0.4.12', connected_at: '' }),
    fetchAgentTokenUsage: page({ agent_uuid: 'agt_mock_1', day: '2026-03-18', input_tokens: 18200, output_tokens: 6400, created_at: '' }),
    fetchSystemHealth: answer({ status: 'healthy', components: [{ name: 'gateway', status: 'healthy' }, { name: 'scheduler', status: 'healthy' }], checked_at: '' }),
    fetchSystemMetrics: answer({ cpu_percent: 23.5, memory_percent: 61.2, active_sessions: 14, queued_runs: 2, sampled_at: '' }),
    fetchDashboardOverview: answer({ agent_count: 7, active_session_count: 16, scheduled_job_count: 4, credits_this_month: 1240, updated_at: '' }),
    fetchRoutingRuleList: page({ rule_id: 'rule_mock_1', name: 'Support tickets to triage', match: { channel: 'feishu', keyword: 'ticket' }, target_agent_uuid: 'agt_mock_2', enabled: true, created_at: '' }),
    fetchBlacklistEntryList: page({ entry_id: 'block_mock_1', account: 'spam@example.com', reason: 'Unsolicited messages', created_at: '' }),
    fetchAgentServiceRuntimeConfig: answer({ agent_uuid: 'agt_mock_1', log_level: 'info', max_concurrent_runs: 2, updated_at: '' }),
    fetchAgentServiceInstallPlan: answer({ plan_id: 'plan_mock_1', agent_uuid: 'agt_mock_1', steps: ['download', 'verify', 'install', 'start'], created_at: '' }),
    postAgentServiceInstallReport: answer({ report_id: 'report_mock_1', plan_id: 'plan_mock_1', status: 'succeeded', reported_at: '' }),
    fetchAgentServiceModelConfig: answer({ agent_uuid: 'agt_mock_1', model: 'auto', generation: 3, updated_at: '' }),
    fetchAgentServiceUpgradeStatus: answer({ agent_uuid: 'agt_mock_1', current_version: '1.8.2', latest_version: '1.9.0', state: 'available', checked_at: '' }),
    fetchScheduledTaskRunDetail: answer({ run_uuid: 'run_mock_1', task_uuid: 'task_mock_1', status: 'succeeded', session_uuid: 'ses_mock_1', started_at: '', finished_at: '' }),
    fetchSessionParticipants: page({ participant_id: 'user:acnt_mock_1', name: 'Demo User', kind: 'user', joined_at: '' }),
    postSessionSeen: answer({ session_uuid: 'ses_mock_1', seen_at: '' }),
    postSessionIntervene: answer({ session_uuid: 'ses_mock_1', status: 'intervened', updated_at: '' }),
  };
}

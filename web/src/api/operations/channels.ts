// Message channels, agent-to-agent trust, webhooks and scheduled jobs.
import { defineFileOperation, defineOperation } from '../defineOperation';

const connectors = '/api/v1/agents/{agent_uuid}/channel-connectors';
const accounts = '/api/v1/agents/{agent_uuid}/channel-accounts/{account_uuid}';

export const fetchAgentChannelGatewayConnectors = defineOperation({ id: 'fetchAgentChannelGatewayConnectors', method: 'GET', path: connectors });
export const fetchAgentChannelGatewayConnector = defineOperation({ id: 'fetchAgentChannelGatewayConnector', method: 'GET', path: `${connectors}/{platform}` });
export const startAgentChannelGatewayLogin = defineOperation({ id: 'startAgentChannelGatewayLogin', method: 'POST', path: `${connectors}/{platform}/login/start` });
export const pollAgentChannelGatewayLogin = defineOperation({ id: 'pollAgentChannelGatewayLogin', method: 'POST', path: `${connectors}/{platform}/login/poll` });
export const startAgentChannelGatewayAccount = defineOperation({ id: 'startAgentChannelGatewayAccount', method: 'POST', path: `${accounts}/start` });
export const stopAgentChannelGatewayAccount = defineOperation({ id: 'stopAgentChannelGatewayAccount', method: 'POST', path: `${accounts}/stop` });
export const getChannelAccountSessions = defineOperation({ id: null, method: 'GET', path: `${accounts}/sessions` });
export const getChannelAccountSessionMessages = defineOperation({ id: null, method: 'GET', path: `${accounts}/sessions/{session_uuid}/messages` });
export const getChannelAccountSession = defineOperation({ id: null, method: 'GET', path: `${accounts}/sessions/{session_uuid}` });
export const patchChannelAccountSessionVisibility = defineOperation({ id: null, method: 'PATCH', path: `${accounts}/sessions/{session_uuid}/delivery-visibility` });
export const downloadChannelMessageAttachment = defineFileOperation({
  id: null,
  method: 'GET',
  path: `${accounts}/sessions/{session_uuid}/messages/{message_id}/attachments/{asset_uuid}/download`,
});
export const fetchAgentIMIntegrations = defineOperation({ id: 'fetchAgentIMIntegrations', method: 'GET', path: '/api/v1/agents/{agent_uuid}/im-integrations' });
export const createAgentIMIntegration = defineOperation({ id: 'createAgentIMIntegration', method: 'POST', path: '/api/v1/agents/{agent_uuid}/im-integrations' });
export const updateAgentIMIntegration = defineOperation({ id: 'updateAgentIMIntegration', method: 'PATCH', path: '/api/v1/agents/{agent_uuid}/im-integrations/{binding_uuid}' });
export const deleteAgentIMIntegration = defineOperation({ id: 'deleteAgentIMIntegration', method: 'DELETE', path: '/api/v1/agents/{agent_uuid}/im-integrations/{binding_uuid}' });
export const getAgentChannelSessions = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/channel-sessions' });

export const getAgentA2ATrusts = defineOperation({ id: 'getAgentA2ATrusts', method: 'GET', path: '/api/v1/agents/{agent_uuid}/a2a/trusts' });
export const putAgentA2ATrust = defineOperation({ id: 'putAgentA2ATrust', method: 'PUT', path: '/api/v1/agents/{agent_uuid}/a2a/trusts' });
export const deleteAgentA2ATrust = defineOperation({ id: 'deleteAgentA2ATrust', method: 'DELETE', path: '/api/v1/agents/{agent_uuid}/a2a/trusts/{source_agent_uuid}' });
export const getAgentA2AExport = defineOperation({ id: 'getAgentA2AExport', method: 'GET', path: '/api/v1/agents/{agent_uuid}/a2a/export' });
export const putAgentA2AExport = defineOperation({ id: 'putAgentA2AExport', method: 'PUT', path: '/api/v1/agents/{agent_uuid}/a2a/export' });
export const getAgentA2AReachableAgents = defineOperation({ id: 'getAgentA2AReachableAgents', method: 'GET', path: '/api/v1/agents/{agent_uuid}/a2a/reachable-agents' });

export const listWebhooks = defineOperation({ id: null, method: 'GET', path: '/api/v1/webhooks' });
export const createWebhook = defineOperation({ id: null, method: 'POST', path: '/api/v1/webhooks' });
export const getWebhook = defineOperation({ id: null, method: 'GET', path: '/api/v1/webhooks/{webhook_uuid}' });
export const updateWebhook = defineOperation({ id: null, method: 'PUT', path: '/api/v1/webhooks/{webhook_uuid}' });
export const deleteWebhook = defineOperation({ id: null, method: 'DELETE', path: '/api/v1/webhooks/{webhook_uuid}' });
export const getWebhookConversation = defineOperation({ id: null, method: 'GET', path: '/api/v1/webhooks/{webhook_uuid}/conversation' });
export const getWebhookBatch = defineOperation({ id: null, method: 'GET', path: '/api/v1/webhooks/{webhook_uuid}/batches/{run_uuid}' });
export const rotateWebhookSecret = defineOperation({ id: null, method: 'POST', path: '/api/v1/webhooks/{webhook_uuid}/secret/rotate' });
export const cancelQueuedWebhookRuns = defineOperation({ id: null, method: 'POST', path: '/api/v1/webhooks/{webhook_uuid}/cancel-queued' });

export const getScheduledJobs = defineOperation({ id: 'getScheduledJobs', method: 'GET', path: '/api/v1/scheduled_jobs' });
export const postScheduledJobs = defineOperation({ id: 'postScheduledJobs', method: 'POST', path: '/api/v1/scheduled_jobs' });
export const getScheduledJobsByJobUuid = defineOperation({ id: 'getScheduledJobsByJobUuid', method: 'GET', path: '/api/v1/scheduled_jobs/{job_uuid}' });
export const putScheduledJobsByJobUuid = defineOperation({ id: 'putScheduledJobsByJobUuid', method: 'PUT', path: '/api/v1/scheduled_jobs/{job_uuid}' });
export const deleteScheduledJobsByJobUuid = defineOperation({ id: 'deleteScheduledJobsByJobUuid', method: 'DELETE', path: '/api/v1/scheduled_jobs/{job_uuid}' });
export const postScheduledJobsByJobUuidRun = defineOperation({ id: 'postScheduledJobsByJobUuidRun', method: 'POST', path: '/api/v1/scheduled_jobs/{job_uuid}/run' });
export const getScheduledJobsByJobUuidRuns = defineOperation({ id: 'getScheduledJobsByJobUuidRuns', method: 'GET', path: '/api/v1/scheduled_jobs/{job_uuid}/runs' });
export const putScheduledJobsByJobUuidStatus = defineOperation({ id: 'putScheduledJobsByJobUuidStatus', method: 'PUT', path: '/api/v1/scheduled_jobs/{job_uuid}/status' });
/** The scheduled-job operations, which their console forces to the real backend. */
export const SCHEDULED_JOB_OPERATION_IDS = [
  'getScheduledJobs', 'postScheduledJobs', 'getScheduledJobsByJobUuid', 'putScheduledJobsByJobUuid',
  'deleteScheduledJobsByJobUuid', 'postScheduledJobsByJobUuidRun', 'getScheduledJobsByJobUuidRuns',
  'putScheduledJobsByJobUuidStatus',
] as const;

// Answered only by the mock backend; the console uses them only while the mock switch is on.
export const fetchScheduledTaskList = defineOperation({ id: 'fetchScheduledTaskList', method: 'GET', path: '/api/v1/scheduled-tasks' });
export const createScheduledTask = defineOperation({ id: 'createScheduledTask', method: 'POST', path: '/api/v1/scheduled-tasks' });
export const fetchScheduledTaskDetail = defineOperation({ id: 'fetchScheduledTaskDetail', method: 'GET', path: '/api/v1/scheduled-tasks/{task_uuid}' });
export const updateScheduledTask = defineOperation({ id: 'updateScheduledTask', method: 'PUT', path: '/api/v1/scheduled-tasks/{task_uuid}' });
export const runScheduledTask = defineOperation({ id: 'runScheduledTask', method: 'POST', path: '/api/v1/scheduled-tasks/{task_uuid}/run' });
export const fetchScheduledTaskRuns = defineOperation({ id: 'fetchScheduledTaskRuns', method: 'GET', path: '/api/v1/scheduled-tasks/{task_uuid}/runs' });

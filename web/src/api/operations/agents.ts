// Agents, their install settings, bindings and bot.
import { defineByteStreamOperation, defineOperation } from '../defineOperation';

export const fetchAgentList = defineOperation({ id: 'fetchAgentList', method: 'GET', path: '/api/v1/agents' });
export const createAgent = defineOperation({ id: 'createAgent', method: 'POST', path: '/api/v1/agents' });
export const fetchAvailableAgentList = defineOperation({ id: 'fetchAvailableAgentList', method: 'GET', path: '/api/v1/agents/available' });
export const getAgentsStatuses = defineOperation({ id: 'getAgentsStatuses', method: 'GET', path: '/api/v1/agents/statuses' });
export const fetchAgentCreateCheck = defineOperation({ id: 'fetchAgentCreateCheck', method: 'GET', path: '/api/v1/agents/create/check' });
export const getAgentsNameCheck = defineOperation({ id: 'getAgentsNameCheck', method: 'GET', path: '/api/v1/agents/name:check' });
export const getAgentsSummary = defineOperation({ id: 'getAgentsSummary', method: 'POST', path: '/api/v1/agents/summary' });
export const getAgentsKphcliInstallConfig = defineOperation({ id: 'getAgentsKphcliInstallConfig', method: 'GET', path: '/api/v1/agents/kphcli-install-config' });
export const fetchAgentDetail = defineOperation({ id: 'fetchAgentDetail', method: 'GET', path: '/api/v1/agents/{agent_uuid}' });
export const updateAgent = defineOperation({ id: 'updateAgent', method: 'PUT', path: '/api/v1/agents/{agent_uuid}' });
export const deleteAgent = defineOperation({ id: 'deleteAgent', method: 'DELETE', path: '/api/v1/agents/{agent_uuid}' });
export const getAgentAutoUpdate = defineOperation({ id: 'agentAutoUpdate', method: 'GET', path: '/api/v1/agents/{agent_uuid}/auto-update' });
export const putAgentAutoUpdate = defineOperation({ id: 'agentAutoUpdate', method: 'PUT', path: '/api/v1/agents/{agent_uuid}/auto-update' });
export const getAgentsByAgentUuidInstallConfig = defineOperation({ id: 'getAgentsByAgentUuidInstallConfig', method: 'GET', path: '/api/v1/agents/{agent_uuid}/install-config' });
export const fetchAgentSelfObservability = defineOperation({ id: 'fetchAgentSelfObservability', method: 'GET', path: '/api/v1/agents/{agent_uuid}/self-observability' });
export const updateAgentSelfObservability = defineOperation({ id: 'updateAgentSelfObservability', method: 'PUT', path: '/api/v1/agents/{agent_uuid}/self-observability' });
export const getAgentRuntime = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/runtime' });
export const getAgentOzkInstallConfig = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/ozk-install-config' });
export const putAgentOzkInstallConfig = defineOperation({ id: null, method: 'PUT', path: '/api/v1/agents/{agent_uuid}/ozk-install-config' });
export const getAgentByokInstallConfig = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/byok/install-config' });
export const putAgentByokInstallConfig = defineOperation({ id: null, method: 'PUT', path: '/api/v1/agents/{agent_uuid}/byok/install-config' });
export const getAgentModelCatalog = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/model-catalog' });
export const getAgentModelDescriptions = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/model-descriptions' });
export const postAgentsByAgentUuidSubscriptionRenew = defineOperation({ id: 'postAgentsByAgentUuidSubscriptionRenew', method: 'POST', path: '/api/v1/agents/{agent_uuid}/subscription_renew' });
/** Multipart upload: pass a FormData body. */
export const uploadAgentIcon = defineOperation({ id: 'uploadAgentIcon', method: 'POST', path: '/api/v1/icons?type=agent' });
export const getAgentTemplatesQuickList = defineOperation({ id: null, method: 'GET', path: '/api/v1/agent-templates/quick-list' });
export const getAgentTemplate = defineOperation({ id: null, method: 'GET', path: '/api/v1/agent-templates/{template_id}' });
/** Server-sent events of the agent-definition assistant. */
export const streamAgentCopilot = defineByteStreamOperation({ id: null, method: 'POST', path: '/api/v1/agent/copilot/stream' });
export const getAgentsByAgentUuidSkillsQuickList = defineOperation({ id: 'getAgentsByAgentUuidSkillsQuickList', method: 'GET', path: '/api/v1/agents/{agent_uuid}/skills/quick_list' });
export const getAgentSkills = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/skills' });
export const getAgentMcps = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/mcps' });
export const putAgentSkillStatus = defineOperation({ id: null, method: 'PUT', path: '/api/v1/agents/{agent_uuid}/skills/{skill_uuid}/status' });
export const putAgentMcpStatus = defineOperation({ id: null, method: 'PUT', path: '/api/v1/agents/{agent_uuid}/mcps/{mcp_uuid}/status' });
export const retryAgentSkill = defineOperation({ id: null, method: 'POST', path: '/api/v1/agents/{agent_uuid}/skills/{skill_uuid}:retry' });
export const retryAgentMcp = defineOperation({ id: null, method: 'POST', path: '/api/v1/agents/{agent_uuid}/mcps/{mcp_uuid}:retry' });
export const refreshAgentMcps = defineOperation({ id: null, method: 'POST', path: '/api/v1/agents/{agent_uuid}/mcps:refresh' });
export const refreshAgentMcp = defineOperation({ id: null, method: 'POST', path: '/api/v1/agents/{agent_uuid}/mcps/{mcp_uuid}:refresh' });
export const getAgentBot = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/bot' });
export const createAgentBot = defineOperation({ id: null, method: 'POST', path: '/api/v1/agents/{agent_uuid}/bot' });
export const updateAgentBot = defineOperation({ id: null, method: 'PUT', path: '/api/v1/agents/{agent_uuid}/bot' });
export const deleteAgentBot = defineOperation({ id: null, method: 'DELETE', path: '/api/v1/agents/{agent_uuid}/bot' });
export const enterAgentBot = defineOperation({ id: null, method: 'POST', path: '/api/v1/agents/{agent_uuid}/bot/enter' });
export const resumeAgentBot = defineOperation({ id: null, method: 'POST', path: '/api/v1/agents/{agent_uuid}/bot/resume' });
export const getAgentBotTasks = defineOperation({ id: null, method: 'GET', path: '/api/v1/agents/{agent_uuid}/bot/tasks' });

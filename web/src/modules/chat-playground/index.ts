export { moduleRoutes, publicModuleRoutes } from './routes';
export { AgentModelSelect, type AgentModelSelectProps } from './views/model-select/AgentModelSelect';
export { ModelIntelligenceSelect, type ModelIntelligenceSelectProps } from './views/model-select/ModelIntelligenceSelect';
export { useAgentModelCatalog, type AgentModelCatalog } from './views/model-select/useAgentModelCatalog';
export { fetchChatPlaygroundAgentQuickSkills, fetchPublicQuickSkills, type QuickSkill } from './api/quickSkills';
export { DATA_MENTION_GROUPS, fetchChatDataQuickListGroup } from './api/dataQuickList';
export { ChatPlaygroundPage, type ChatPlaygroundPageProps } from './views/playground/ChatPlaygroundPage';

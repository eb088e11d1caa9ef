import { lazy } from 'react';

export { moduleRoutes, publicModuleRoutes } from './routes';
export type { AgentModelSelectProps } from './views/model-select/AgentModelSelect';
export type { ModelIntelligenceSelectProps } from './views/model-select/ModelIntelligenceSelect';
// The selectors load with the view that shows them, never with the app's first screen.
export const AgentModelSelect = lazy(async () => ({ default: (await import('./views/model-select/AgentModelSelect')).AgentModelSelect }));
export const ModelIntelligenceSelect = lazy(async () => ({ default: (await import('./views/model-select/ModelIntelligenceSelect')).ModelIntelligenceSelect }));
export { useAgentModelCatalog, type AgentModelCatalog } from './views/model-select/useAgentModelCatalog';
export { fetchChatPlaygroundAgentQuickSkills, fetchPublicQuickSkills, type QuickSkill } from './api/quickSkills';
export { DATA_MENTION_GROUPS, fetchChatDataQuickListGroup } from './api/dataQuickList';
export type { ChatPlaygroundPageProps } from './views/playground/ChatPlaygroundPage';
/** The page as its own chunk, for hosts that embed it (`lazy(loadChatPlaygroundPage)`). */
export const loadChatPlaygroundPage = async () => ({ default: (await import('./views/playground/ChatPlaygroundPage')).ChatPlaygroundPage });
/** The share dialog as its own chunk, for lists that share a session from a row. */
export const loadSessionShareModal = async () => ({ default: (await import('./views/share/SessionShareModal')).SessionShareModal });
export { parseIconConfig, toolIconPresets, type ParsedIconConfig, type ToolIconTone } from './model/tool-calls/parseIconConfig';
export { downloadViaAnchor, saveFileNatively, saveOrDownload, trySaveOrDownload } from './save';
export { renderPresetIcon } from './views/tool-calls/renderPresetIcon';
export {
  ApprovalActionStateProvider,
  approvalScopeKey,
  useApprovalActionState,
  useApprovalActionStateStore,
  type ApprovalActionStateValue,
} from './views/playground/ApprovalActionState';
export { botMainSessionParams, botTaskSessionParams } from './model/bot-session/botSessionParams';
export {
  applySessionRowPatch,
  replaceSessionRow,
  sessionRowOf,
  sessionRowPatchOf,
  type SessionRow,
  type SessionRowParticipantInfo,
  type SessionRowPatch,
} from './model/session-rows/sessionRows';

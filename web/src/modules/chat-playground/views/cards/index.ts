export { AgentRenderCard } from './AgentRenderCard';
export { AgentConfigCard, type AgentConfigCardProps } from './AgentConfigCard';
export { ChatCardsProvider, useChatCards, type ChatCardsContextValue, type RuntimeResultContinueContext } from './ChatCardsContext';
export { isRenderableCardSpec, readCardSpec, type CardSpec } from './readCardSpec';
export { RuntimeErrorDetails } from './RuntimeErrorDetails';
export { RuntimeResultCard, type RuntimeResultCardProps } from './RuntimeResultCard';
export { ToolCallCard, type ToolCallCardProps } from '../tool-calls/ToolCallCard';
export { ToolCallGroup, type ToolCallGroupProps } from '../tool-calls/ToolCallGroup';
export type { PlanCardsContextValue, PlanApprovalActionKind } from '../plan/planCardsContext';

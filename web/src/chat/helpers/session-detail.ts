import { readMeaningful, readRecord, readTrimmed, type JsonRecord } from '../events/read';
import { CHAT_TEXT_KEYS, type ChatTranslate } from '../messages/chat-texts';
import { approvalModeFromWire, type ApprovalMode } from './approval-mode';
import { isValidModelId, modelConfigToModelIntelligence, normalizeModelIntelligence, type ModelIntelligence, type ModelReasoning } from './model-intelligence';
import { participantsOfSession, type ChatParticipant } from './participants';

export interface ChatSessionPlan {
  id: string;
  enabled: boolean;
  revision?: number;
  state?: string;
  updatedAt?: string;
}

export interface ChatSessionDetail {
  title: string;
  description: string;
  status: 'completed' | 'closing' | 'active';
  approvalMode: ApprovalMode;
  modelIntelligence: ModelIntelligence;
  modelReasoning?: ModelReasoning;
  planModeEnabled: boolean;
  currentPlan?: ChatSessionPlan;
  tags: string[];
  createdBy?: string;
  updatedAt?: string;
  sourceType?: string;
  sourceId?: string;
  sharedSession?: unknown;
  lantrelTaskUuid?: string;
  participants: ChatParticipant[];
  agents: ChatParticipant[];
  members: ChatParticipant[];
}

function meaningfulList(value: unknown): string[] {
  return Array.isArray(value) ? value.map(readMeaningful).filter((entry): entry is string => entry !== undefined) : [];
}

/** The chat page's view of a session record. */
export function buildChatSessionDetail(session: JsonRecord, translate: ChatTranslate): ChatSessionDetail {
  const metadata = readRecord(session.metadata) ?? {};
  const wireStatus = readTrimmed(session.status);
  const model = session.model;
  const modelIntelligence = isValidModelId(model)
    ? modelConfigToModelIntelligence({
        model: model as string,
        ...(typeof session.source === 'string' ? { source: session.source } : {}),
        ...(typeof session.provider_id === 'string' ? { provider_id: session.provider_id } : {}),
      })
    : normalizeModelIntelligence(metadata.model_intelligence);
  const planModeEnabled = metadata.plan === true && session.source_type !== 'channel';
  const planId = readMeaningful(metadata.current_plan_id);
  const revision = metadata.plan_revision;
  const participants = participantsOfSession(session, translate);
  const detail: ChatSessionDetail = {
    title: readMeaningful(session.name) ?? translate(CHAT_TEXT_KEYS.workspaceTitle),
    description: readTrimmed(session.desc) ?? '',
    status: wireStatus === 'completed' || wireStatus === 'closed' ? 'completed' : wireStatus === 'closing' ? 'closing' : 'active',
    approvalMode: approvalModeFromWire(session.approval_mode),
    modelIntelligence,
    planModeEnabled,
    tags: [...new Set([...meaningfulList(metadata.tags), ...meaningfulList(metadata.task_tag_ids), ...meaningfulList(session.tags)])],
    participants,
    agents: participants.filter((participant) => participant.type === 'skill'),
    members: participants.filter((participant) => participant.type === 'member'),
  };
  const reasoning = readRecord(session.reasoning);
  if (reasoning) detail.modelReasoning = reasoning as ModelReasoning;
  if (planId !== undefined) {
    const updatedAt = readMeaningful(metadata.plan_updated_at) ?? readMeaningful(session.updated_at);
    const state = readMeaningful(metadata.plan_state);
    detail.currentPlan = {
      id: planId,
      enabled: planModeEnabled,
      ...(typeof revision === 'number' && Number.isSafeInteger(revision) && revision > 0 ? { revision } : {}),
      ...(state !== undefined ? { state } : {}),
      ...(updatedAt !== undefined ? { updatedAt } : {}),
    };
  }
  const texts: [keyof ChatSessionDetail, unknown][] = [
    ['createdBy', session.created_by],
    ['updatedAt', session.updated_at],
    ['lantrelTaskUuid', metadata.lantrel_task_uuid],
  ];
  for (const [key, value] of texts) {
    const text = readMeaningful(value);
    if (text !== undefined) (detail as unknown as JsonRecord)[key] = text;
  }
  if (typeof session.source_type === 'string') detail.sourceType = session.source_type;
  if (typeof session.source_id === 'string') detail.sourceId = session.source_id;
  if (session.shared_session !== undefined) detail.sharedSession = session.shared_session;
  return detail;
}

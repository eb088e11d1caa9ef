// The session behind a new task: what is sent, and how the reply is completed locally.
import { modelIntelligenceToModelConfig, normalizeModelIntelligence, readRecord, readTrimmed, type JsonRecord, type ModelConfig } from '../../../../chat';

export const DRAFT_SESSION_ERROR = 'Unable to create workspace task session.';

export interface TaskCreationInput {
  agentUuid: string;
  /** The localised "New Task". */
  name: string;
  modelIntelligence?: unknown;
  modelConfig?: ModelConfig;
}

export function taskCreationBody({ agentUuid, name, modelIntelligence, modelConfig }: TaskCreationInput): JsonRecord {
  const choice = normalizeModelIntelligence(modelIntelligence);
  return {
    metadata: { model_intelligence: choice },
    model_config: modelConfig ?? modelIntelligenceToModelConfig(choice),
    name: name.trim(),
    participant_ids: [`agent:${agentUuid}`],
  };
}

const blank = (value: unknown) => value === undefined || value === null || (typeof value === 'string' && value.trim() === '');

/**
 * The created session with the fields the reply left out filled in locally (never sent back).
 * A reply without a session uuid is a failed creation: no made-up id may reach a request.
 */
export function completeCreatedSession(reply: unknown, body: JsonRecord, { nowMs, corvanta }: { nowMs: number; corvanta: boolean }): JsonRecord {
  const record = readRecord(reply) ?? {};
  const sessionUuid = readTrimmed(record.session_uuid);
  if (!sessionUuid) throw new Error(DRAFT_SESSION_ERROR);
  const now = new Date(nowMs).toISOString();
  const ids = body.participant_ids as string[];
  const fallback: JsonRecord = {
    participants: ids.map((id) => ({ participant_id: id, status: 'active' })),
    metadata: body.metadata,
    created_at: now,
    updated_at: now,
    desc: body.desc ?? '',
    name: body.name,
    platform: corvanta ? 'corvanta' : 'hollin',
    session_type: 'manual',
    source_id: `task_${nowMs}`,
    source_type: 'user',
    status: 'active',
    tags: body.tags ?? [],
  };
  const completed: JsonRecord = { ...record, session_uuid: sessionUuid, participant_ids: ids };
  for (const [key, value] of Object.entries(fallback)) if (blank(completed[key]) || (key === 'participants' && !Array.isArray(completed[key]))) completed[key] = value;
  return completed;
}

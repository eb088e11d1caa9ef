import { isRecord, payloadOf, readNumber, readRecord, readTrimmed, type JsonRecord } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';
import type { ReplyRun } from '../reply-runs/reply-run';
import { readOutputSource, type OutputSource } from '../tools/tool-call';

export interface PreSearchPlan {
  eventUuid: string;
  sessionUuid: string;
  authorId: string;
  messageUuid: string;
  requestMessageUuid: string;
  answerMessageUuid?: string;
  replyRunId?: string;
  subagentId?: string;
  toolCallId: string;
  createdAt?: string;
  objective: string;
  evidence: { toolCallId: string; toolName: string }[];
  constraints: string[];
  executionSteps: { toolName: string; purpose: string }[];
  validation: string[];
  stopConditions: string[];
  outputSource?: OutputSource;
  toolCallBatchId?: string;
  toolCallBatchIndex?: number;
}

function strictTexts(value: unknown): string[] | undefined {
  if (value === null || value === undefined) return [];
  if (!Array.isArray(value)) return undefined;
  const out: string[] = [];
  for (const entry of value) {
    const text = readTrimmed(entry);
    if (text === undefined) return undefined;
    out.push(text);
  }
  return out;
}

function strictPairs<T>(value: unknown, read: (entry: JsonRecord) => T | undefined): T[] | undefined {
  if (value === null || value === undefined) return [];
  if (!Array.isArray(value)) return undefined;
  const out: T[] = [];
  for (const entry of value) {
    const parsed = isRecord(entry) ? read(entry) : undefined;
    if (parsed === undefined) return undefined;
    out.push(parsed);
  }
  return out;
}

function optionalText(metadata: JsonRecord, key: string): string | undefined | false {
  if (metadata[key] === undefined || metadata[key] === null) return undefined;
  return readTrimmed(metadata[key]) ?? false;
}

export function normalizePreSearchEvent(event: SessionStreamEvent, sessionUuid: string): PreSearchPlan | undefined {
  if (event.type !== undefined && event.type !== 'chat:agent_event' && event.type !== 'pre_search') return undefined;
  const payload = payloadOf(event);
  if (payload.protocol_type !== undefined && payload.protocol_type !== 'chat:agent_event') return undefined;
  const owner = readTrimmed(payload.session_uuid) ?? readTrimmed(payload.session_id);
  if (owner !== undefined && owner !== sessionUuid) return undefined;
  const metadata = readRecord(payload.metadata);
  if (!metadata || (payload.event_type !== 'pre_search' && metadata.event_type !== 'pre_search')) return undefined;
  if (metadata.event_type !== undefined && metadata.event_type !== 'pre_search') return undefined;
  if (metadata.schema_version !== 'pre-search@1' || metadata.status !== 'accepted') return undefined;
  const eventUuid = readTrimmed(metadata.event_uuid);
  const messageUuid = readTrimmed(metadata.message_uuid);
  const requestMessageUuid = readTrimmed(metadata.reply_to_message_uuid);
  const toolCallId = readTrimmed(metadata.tool_call_id);
  const answer = optionalText(metadata, 'answer_message_uuid');
  const run = optionalText(metadata, 'reply_run_id');
  const subagent = optionalText(metadata, 'subagent_id');
  if (!eventUuid || !messageUuid || !requestMessageUuid || !toolCallId || answer === false || run === false || subagent === false) return undefined;
  const data = readRecord(metadata.data);
  const objective = readTrimmed(data?.objective);
  if (!data || !objective) return undefined;
  const evidence = strictPairs(data.evidence, (entry) => {
    const id = readTrimmed(entry.tool_call_id);
    const name = readTrimmed(entry.tool_name);
    return id && name ? { toolCallId: id, toolName: name } : undefined;
  });
  const steps = strictPairs(data.execution_steps, (entry) => {
    const name = readTrimmed(entry.tool_name);
    const purpose = readTrimmed(entry.purpose);
    return name && purpose ? { toolName: name, purpose } : undefined;
  });
  const constraints = strictTexts(data.constraints);
  const validation = strictTexts(data.validation);
  const stopConditions = strictTexts(data.stop_conditions);
  if (!evidence || !steps || !constraints || !validation || !stopConditions) return undefined;
  const sender = readTrimmed(payload.sender_id);
  if (!sender) return undefined;
  const plan: PreSearchPlan = {
    eventUuid,
    sessionUuid,
    authorId: sender.startsWith('agent:') ? sender : `agent:${sender}`,
    messageUuid,
    requestMessageUuid,
    toolCallId,
    objective,
    evidence,
    constraints,
    executionSteps: steps,
    validation,
    stopConditions,
    ...(answer ? { answerMessageUuid: answer } : {}),
    ...(run ? { replyRunId: run } : {}),
    ...(subagent ? { subagentId: subagent } : {}),
  };
  const createdAt = readTrimmed(payload.timestamp) ?? readTrimmed(payload.created_at);
  if (createdAt) plan.createdAt = createdAt;
  const source = readOutputSource(metadata.output_source);
  const batchId = readTrimmed(metadata.tool_call_batch_id);
  const index = readNumber(metadata.tool_call_index);
  if (source && source.answerMessageUuid === answer && batchId?.startsWith('tcb_') && index !== undefined && Number.isSafeInteger(index) && index >= 0) {
    plan.outputSource = source;
    plan.toolCallBatchId = batchId;
    plan.toolCallBatchIndex = index;
  }
  return plan;
}

export function preSearchPlanBelongsToRun(plan: PreSearchPlan, run: ReplyRun): boolean {
  if (plan.replyRunId !== undefined && plan.replyRunId !== run.id) return false;
  if (plan.requestMessageUuid !== run.requestMessageUuid) return false;
  if (plan.authorId !== `agent:${run.targetAgentUuid.replace(/^agent:/, '')}`) return false;
  return plan.answerMessageUuid === undefined || run.answerMessageUuid === undefined || plan.answerMessageUuid === run.answerMessageUuid;
}

/** Plans kept once per event uuid. */
export function mergePreSearchPlans(list: readonly PreSearchPlan[], plan: PreSearchPlan): PreSearchPlan[] {
  if (list.some((entry) => entry.eventUuid === plan.eventUuid && entry.sessionUuid === plan.sessionUuid)) return [...list];
  return [...list, plan];
}

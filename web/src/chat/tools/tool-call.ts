import { isRecord, readNumber, readRecord, readString, readTrimmed, type JsonRecord } from '../events/read';
import { effectiveEventType, type SessionStreamEvent } from '../events/session-stream-event';
import { authorProfileOf, type AuthorProfile } from '../messages/author-profile';
import { readAgentConfigSnapshot, updateAgentConfigSnapshot, type AgentConfigSnapshot } from './agent-config';

export type ToolCallStatus =
  | 'running'
  | 'completed'
  | 'failed'
  | 'repair_required'
  | 'waiting_approval'
  | 'approved'
  | 'rejected'
  | 'expired'
  | 'canceled';

export type ToolApprovalState = 'pending' | 'approved' | 'approved_for_1h' | 'rejected' | 'expired' | 'canceled' | 'incomplete';
export type ToolApprovalAction = 'approve' | 'approve_for_1h' | 'reject';

export interface ApprovalActorInfo {
  kind: 'user' | 'agent' | 'system';
  uuid: string;
  name?: string;
}

export interface ToolApproval {
  state: ToolApprovalState;
  approvalId?: string;
  autoApproveTtlSeconds?: number;
  dangerSource?: string;
  reason?: string;
  scopeKind?: string;
  requestedBy?: string;
  resolvedBy?: string;
  requestedByInfo?: ApprovalActorInfo;
  resolvedByInfo?: ApprovalActorInfo;
  availableActions?: ToolApprovalAction[];
}

export interface OutputSource {
  answerMessageUuid: string;
  round: number;
  attempt: number;
}

export interface ToolCall {
  toolCallId: string;
  toolName?: string;
  status: ToolCallStatus;
  authorId: string;
  authorProfile?: AuthorProfile;
  createdAt?: string;
  replyToMessageId?: string;
  content?: string;
  outputPreview?: string;
  toolCallContent?: string;
  commentary?: string;
  progressFeedback?: string;
  outputSource?: OutputSource;
  approval?: ToolApproval;
  agentConfig?: AgentConfigSnapshot;
  toolCallBatchId?: string;
  toolCallBatchCount?: number;
  toolCallBatchIndex?: number;
}

const STATUSES: ReadonlySet<string> = new Set([
  'running',
  'completed',
  'failed',
  'repair_required',
  'waiting_approval',
  'approved',
  'rejected',
  'expired',
  'canceled',
]);

export function normalizeToolCallStatus(value: unknown): ToolCallStatus | undefined {
  if (value === 'pending') return 'waiting_approval';
  if (value === 'cancelled') return 'canceled';
  return typeof value === 'string' && STATUSES.has(value) ? (value as ToolCallStatus) : undefined;
}

function toolMetadataOf(metadata: JsonRecord): JsonRecord | undefined {
  const raw = metadata.tool_metadata;
  if (isRecord(raw)) return raw;
  if (typeof raw !== 'string') return undefined;
  try {
    const parsed: unknown = JSON.parse(raw);
    return isRecord(parsed) ? parsed : undefined;
  } catch {
    return undefined;
  }
}

function isTruthyFlag(value: unknown): boolean {
  if (value === true) return true;
  if (typeof value === 'number') return value !== 0 && Number.isFinite(value);
  return typeof value === 'string' && ['true', '1', 'yes'].includes(value.trim().toLowerCase());
}

function actorInfo(id: string | undefined, value: unknown): ApprovalActorInfo | undefined {
  const info = readRecord(value);
  const kind = info?.kind;
  const uuid = readString(info?.uuid);
  if (!id || !info || (kind !== 'user' && kind !== 'agent' && kind !== 'system') || uuid === undefined) return undefined;
  if (id !== uuid && id !== `${kind}:${uuid}`) return undefined;
  const name = readString(info.name);
  return { kind, uuid, ...(name !== undefined ? { name } : {}) };
}

function readApproval(metadata: JsonRecord, status: ToolCallStatus | undefined): ToolApproval | undefined {
  if (status === 'repair_required') return undefined;
  const toolMeta = toolMetadataOf(metadata);
  const ttl = readNumber(metadata.auto_approve_ttl_seconds);
  let state: ToolApprovalState | undefined;
  if (metadata.tool_event_kind === 'approval_request') state = 'pending';
  else if (metadata.tool_event_kind === 'approval_decision') {
    if (status === 'expired' || status === 'canceled' || status === 'rejected') state = status;
    else state = ttl !== undefined && ttl > 0 ? 'approved_for_1h' : 'approved';
  } else if (isTruthyFlag(toolMeta?.approval_required)) state = 'incomplete';
  if (!state) return undefined;
  const approvalId = readString(metadata.approval_id);
  const requestedBy = readString(metadata.requested_by);
  const resolvedBy = readString(metadata.approved_by);
  const reason = readString(metadata.tool_approval_reason) ?? readString(metadata.resolution_reason) ?? readString(toolMeta?.approval_reason);
  const scopeKind = readTrimmed(readRecord(toolMeta?.approval_scope)?.kind);
  const dangerSource = readString(metadata.danger_source);
  const requestedByInfo = actorInfo(requestedBy, metadata.requested_by_info);
  const resolvedByInfo = actorInfo(resolvedBy, metadata.resolved_by_info);
  return {
    state,
    ...(approvalId !== undefined ? { approvalId } : {}),
    ...(ttl !== undefined ? { autoApproveTtlSeconds: ttl } : {}),
    ...(dangerSource !== undefined ? { dangerSource } : {}),
    ...(reason !== undefined ? { reason } : {}),
    ...(scopeKind !== undefined ? { scopeKind } : {}),
    ...(requestedBy !== undefined ? { requestedBy } : {}),
    ...(resolvedBy !== undefined ? { resolvedBy } : {}),
    ...(requestedByInfo ? { requestedByInfo } : {}),
    ...(resolvedByInfo ? { resolvedByInfo } : {}),
    ...(state === 'pending' && approvalId !== undefined ? { availableActions: ['approve', 'approve_for_1h', 'reject'] } : {}),
  };
}

function statusWithApproval(wire: ToolCallStatus | undefined, approval: ToolApproval | undefined): ToolCallStatus | undefined {
  switch (approval?.state) {
    case undefined:
      return wire;
    case 'incomplete':
      return wire ?? 'waiting_approval';
    case 'pending':
      return 'waiting_approval';
    case 'approved':
    case 'approved_for_1h':
      return 'approved';
    default:
      return approval?.state;
  }
}

export function readOutputSource(value: unknown): OutputSource | undefined {
  const source = readRecord(value);
  const answer = readTrimmed(source?.answer_message_uuid);
  const { round, attempt } = source ?? {};
  if (answer === undefined || answer.length > 256) return undefined;
  if (typeof round !== 'number' || !Number.isSafeInteger(round) || round < 1) return undefined;
  if (typeof attempt !== 'number' || !Number.isSafeInteger(attempt) || attempt < 1) return undefined;
  return { answerMessageUuid: answer, round, attempt };
}

const CONFIG_TOOLS: ReadonlySet<string> = new Set(['get_agent_config', 'update_agent_config']);

export function normalizeToolCallEvent(event: SessionStreamEvent): ToolCall | undefined {
  if (effectiveEventType(event) !== 'chat:agent_tool_call') return undefined;
  const payload = readRecord(event.payload);
  if (!payload) return undefined;
  const metadata = readRecord(payload.metadata) ?? {};
  const wireStatus = normalizeToolCallStatus(metadata.status);
  const approval = readApproval(metadata, wireStatus);
  const status = statusWithApproval(wireStatus, approval);
  const approvalId = approval?.approvalId;
  const toolCallId = readString(metadata.tool_call_id) ?? (approvalId !== undefined ? `approval:${approvalId}` : undefined);
  const sender = readString(payload.sender_id);
  if (!status || toolCallId === undefined || sender === undefined) return undefined;
  const toolName = readString(metadata.tool_name);
  const isConfigTool = toolName !== undefined && CONFIG_TOOLS.has(toolName);
  const call: ToolCall = { toolCallId, status, authorId: sender };
  const profile = authorProfileOf(payload.creator_info);
  if (profile) call.authorProfile = profile;
  if (toolName !== undefined) call.toolName = toolName;
  let agentConfig: AgentConfigSnapshot | undefined;
  if (toolName === 'get_agent_config') agentConfig = readAgentConfigSnapshot(status, metadata, payload.content);
  if (toolName === 'update_agent_config') agentConfig = updateAgentConfigSnapshot(status, metadata, payload.content);
  if (agentConfig) call.agentConfig = agentConfig;
  if (isConfigTool) {
    const error = agentConfig?.kind === 'update' && status === 'repair_required' ? (agentConfig.errorMessage ?? agentConfig.errorCode ?? '') : '';
    if (error) call.content = error;
  } else {
    const content = readString(payload.content);
    const preview = readString(metadata.output_preview);
    const toolContent = readString(metadata.tool_call_content);
    if (content !== undefined) call.content = content;
    if (preview !== undefined) call.outputPreview = preview;
    if (toolContent !== undefined) call.toolCallContent = toolContent;
  }
  const batchId = readString(metadata.tool_call_batch_id);
  const count = readNumber(metadata.tool_call_count);
  if (batchId !== undefined && count !== undefined && count > 1) {
    call.toolCallBatchId = batchId;
    call.toolCallBatchCount = Math.trunc(count);
  }
  const index = readNumber(metadata.tool_call_index);
  if (index !== undefined && index >= 0) call.toolCallBatchIndex = Math.trunc(index);
  const outputSource = readOutputSource(metadata.output_source);
  if (outputSource) call.outputSource = outputSource;
  const replyTo =
    readString(metadata.reply_to_message_uuid) ??
    readString(payload.reply_to_uuid) ??
    readString(metadata.reply_to_uuid) ??
    readString(payload.message_uuid);
  if (replyTo !== undefined) call.replyToMessageId = replyTo;
  const commentary = readString(metadata.commentary);
  const feedback = readString(metadata.progress_feedback);
  const createdAt = readString(payload.created_at) ?? readString(payload.timestamp);
  if (commentary !== undefined) call.commentary = commentary;
  if (feedback !== undefined) call.progressFeedback = feedback;
  if (createdAt !== undefined) call.createdAt = createdAt;
  if (approval) call.approval = approval;
  const requester = approval?.requestedBy;
  if (requester !== undefined && requester !== sender) {
    call.authorId = requester;
    if (approval?.requestedByInfo?.name !== undefined) call.authorProfile = { name: approval.requestedByInfo.name, uuid: approval.requestedByInfo.uuid, kind: approval.requestedByInfo.kind };
    else delete call.authorProfile;
  }
  return call;
}

import { parseDate, payloadOf, readNumber, readRecord, readString, type JsonRecord } from '../events/read';
import {
  effectiveEventType,
  findMessageRecord,
  isApprovalActionEcho,
  isHiddenSender,
  messageAnchorId,
  type SessionStreamEvent,
} from '../events/session-stream-event';
import { isPlanInteractionEcho } from '../events/plan-interaction-echo';
import { parseMessageAttachments } from '../helpers/attachments';
import { runtimeResultDocument, runtimeResultFrom } from '../notices/runtime-result';
import { a2aCallsOfAgentEvents } from '../structured/a2a-calls';
import { applyCanvasBlocks, canvasSetsOfAgentEvents, recordUsesCanvas } from '../structured/canvas';
import { applyPlanState, planStateOfAgentEvents } from '../structured/plan-events';
import { authorProfileOf } from './author-profile';
import type { ChatMessage, ChatMessageStatus } from './chat-message';
import { makeClientId } from './client-id';
import { documentOf, emptyDocument, type ContentDocument } from './content-document';
import { stripImagePlaceholders } from './image-placeholders';
import { mentionedTargetIdsOf, parseMentionEntities } from './mentions';
import { contentFromRenderDocument, contentFromWireText } from './wire-text';

const MESSAGE_STATUSES: ReadonlySet<string> = new Set(['streaming', 'failed', 'cancelled', 'sent']);

function firstString(...values: unknown[]): string | undefined {
  for (const value of values) {
    const text = readString(value);
    if (text !== undefined) return text;
  }
  return undefined;
}

function timeOf(...values: unknown[]): Date {
  for (const value of values) {
    const date = parseDate(value);
    if (date) return date;
  }
  return new Date();
}

function triggerFields(metadata: JsonRecord | undefined, senderId: string): Partial<ChatMessage> {
  if (!metadata) return {};
  const webhookRun = readString(metadata.webhook_run_uuid);
  if (metadata.source_type === 'webhook' && metadata.message_type === 'webhook_event' && webhookRun !== undefined) {
    return { sharedTaskTrigger: webhookRun, taskTriggerSource: 'webhook' };
  }
  const scheduledRun = readString(metadata.scheduled_job_run_uuid);
  if (metadata.source_type === 'scheduled_job' && metadata.message_type === 'scheduled_job_prompt' && scheduledRun !== undefined) {
    const actor = authorProfileOf(metadata.trigger_actor_info);
    const source = readString(metadata.trigger_source);
    return { sharedTaskTrigger: scheduledRun, ...(source ? { taskTriggerSource: source } : {}), ...(actor ? { taskTriggerActor: actor } : {}) };
  }
  const webhookPrompt =
    metadata.message_type === 'webhook_prompt' ||
    metadata.message_type === 'webhook_intake_prompt' ||
    ((webhookRun !== undefined || readString(metadata.webhook_uuid) !== undefined) && metadata.session_message_type === 'directed');
  if (metadata.message_type === 'scheduled_job_prompt' || (senderId.startsWith('system:') && webhookPrompt)) return { isCurrentUserAuthored: true };
  return {};
}

function hasStructuredEvents(record: JsonRecord): boolean {
  const events = record.agent_events;
  return Array.isArray(events) && events.some((entry) => {
    const type = readRecord(entry) ? effectiveEventType(entry as SessionStreamEvent) : undefined;
    return type === 'agent_web_ui_block' || type === 'a2a_call' || (type !== undefined && type.startsWith('plan_'));
  });
}

interface ReadMessage {
  record: JsonRecord;
  metadata: JsonRecord | undefined;
  senderId: string;
  content: ContentDocument;
  failedByText: boolean;
}

function readMessage(event: SessionStreamEvent, formal: boolean): ReadMessage | undefined {
  const record = findMessageRecord(event);
  if (!record) return undefined;
  const metadata = readRecord(record.metadata);
  const senderId = readString(record.sender_id);
  if (isHiddenSender(senderId) || isApprovalActionEcho(metadata) || isPlanInteractionEcho(metadata)) return undefined;
  if (senderId === undefined || senderId.trim() === 'mock_value') return undefined;
  if (formal && senderId.startsWith('user:')) return undefined;
  const attachments = parseMessageAttachments(metadata?.attachments);
  const text = readString(record.content);
  let failedByText = false;
  let content = contentFromRenderDocument(record.render_document, senderId, record, metadata);
  if (!content && text !== undefined && text.trim() !== 'mock_value') {
    const wire = contentFromWireText(senderId, text, record, metadata);
    content = wire.content;
    failedByText = wire.failed === true;
  }
  if (!content && (attachments.length > 0 || (!formal && hasStructuredEvents(record)))) content = emptyDocument();
  if (!content) return undefined;
  return { record, metadata, senderId, content, failedByText };
}

function baseMessage(event: SessionStreamEvent, read: ReadMessage, idPrefix: string): ChatMessage {
  const { record, metadata, senderId } = read;
  const payload = payloadOf(event);
  const messageUuid = firstString(record.message_uuid, payload.message_uuid);
  const attachments = parseMessageAttachments(metadata?.attachments);
  const profile = authorProfileOf(record.creator_info);
  const anchorId = messageAnchorId(record);
  const entities = parseMentionEntities(metadata);
  const mentioned = mentionedTargetIdsOf(metadata);
  const message: ChatMessage = {
    id: messageUuid ?? readString(record.id) ?? makeClientId(idPrefix),
    authorId: senderId,
    content: read.content,
    createdAt: timeOf(record.created_at, record.timestamp, event.created_at),
    ...triggerFields(metadata, senderId),
  };
  if (messageUuid !== undefined) message.messageUuid = messageUuid;
  if (anchorId !== undefined) message.anchorId = anchorId;
  if (profile) message.authorProfile = profile;
  if (attachments.length > 0) message.attachments = attachments;
  if (entities.length > 0) message.mentionEntities = entities;
  if (mentioned.length > 0) message.mentionedTargetIds = mentioned;
  return message;
}

/** Canvas blocks that a stored message carries for itself replace its content. */
function withOwnCanvas(message: ChatMessage, record: JsonRecord): ChatMessage {
  const set = canvasSetsOfAgentEvents(record.agent_events).get(message.messageUuid ?? message.id);
  if (!set || !recordUsesCanvas(record, set)) return message;
  return { ...message, content: applyCanvasBlocks(message.content, set) };
}

function statusOf(read: ReadMessage): ChatMessageStatus {
  if (read.failedByText) return 'failed';
  const status = read.metadata?.status;
  return typeof status === 'string' && MESSAGE_STATUSES.has(status) ? (status as ChatMessageStatus) : 'sent';
}

/** The message of a message-family event, for live display. */
export function normalizeLiveMessage(event: SessionStreamEvent): ChatMessage | undefined {
  const read = readMessage(event, false);
  if (!read) return undefined;
  const { record, metadata, senderId } = read;
  const message = baseMessage(event, read, 'chat-live');
  message.content = stripImagePlaceholders(message.content, message.attachments ?? []);
  message.status = statusOf(read);
  const replyTo = firstString(
    record.reply_to_uuid,
    record.reply_to_message_uuid,
    metadata?.reply_to_message_uuid,
    metadata?.reply_to_uuid,
    record.request_message_uuid,
    record.request_message_id,
    metadata?.request_message_uuid,
    metadata?.request_message_id,
    event.reply_to_uuid,
    event.reply_to_message_uuid,
  );
  if (replyTo !== undefined) message.replyToMessageId = replyTo;
  const presentation = metadata?.presentation;
  if (presentation === 'reasoning' || presentation === 'summary') message.presentation = presentation;
  else if (replyTo !== undefined && !senderId.startsWith('user:') && message.status !== 'failed' && message.status !== 'cancelled') {
    message.presentation = 'summary';
  }
  const calls = a2aCallsOfAgentEvents(record.agent_events);
  if (calls.length > 0) message.a2aCalls = calls;
  const plan = planStateOfAgentEvents(message.messageUuid ?? message.id, record.agent_events);
  return withOwnCanvas(plan ? applyPlanState(message, plan) : message, record);
}

/** The formal message of an agent or the system (never of a user), with its request and run. */
export function normalizeFormalMessage(event: SessionStreamEvent): ChatMessage | undefined {
  const read = readMessage(event, true);
  if (!read) return undefined;
  const { record, metadata } = read;
  const message = baseMessage(event, read, 'chat-remote');
  message.status = statusOf(read);
  const presentation = metadata?.presentation;
  message.hasExplicitPresentation = presentation === 'reasoning' || presentation === 'summary';
  if (message.hasExplicitPresentation) message.presentation = presentation as 'reasoning' | 'summary';
  const replyTo = firstString(record.reply_to_uuid, record.reply_to_message_uuid, metadata?.reply_to_message_uuid, metadata?.reply_to_uuid);
  if (replyTo !== undefined) message.replyToMessageId = replyTo;
  const runId = firstString(record.reply_run_id, record.reply_run_uuid, metadata?.reply_run_id, metadata?.reply_run_uuid);
  if (runId !== undefined) message.replyRunId = runId;
  const requestId = firstString(record.request_message_uuid, record.request_message_id, metadata?.request_message_uuid, metadata?.request_message_id);
  if (requestId !== undefined) message.requestMessageId = requestId;
  return withOwnCanvas(message, record);
}

export const SESSION_SUMMARY_DEFAULT_SENDER = 'skill-code-master';

function parseObject(text: string): JsonRecord | undefined {
  try {
    const parsed: unknown = JSON.parse(text);
    return readRecord(parsed);
  } catch {
    return undefined;
  }
}

/** The agent's closing summary of a request ("session_summary"). */
export function normalizeSessionSummary(event: SessionStreamEvent): ChatMessage | undefined {
  if (effectiveEventType(event) !== 'session_summary') return undefined;
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata) ?? readRecord(event.metadata);
  const data = readRecord(metadata?.data) ?? readRecord(payload.data);
  const status = readString(metadata?.status) ?? readString(data?.status);
  const error = readString(metadata?.error_message) ?? readString(data?.error_message);
  const summary = readString(data?.summary) ?? readString(payload.content) ?? readString(event.content);
  const text = status === 'failed' ? (error ?? summary) : (summary ?? error);
  const uuid = firstString(payload.event_uuid, metadata?.event_uuid, event.event_uuid, payload.message_uuid, metadata?.message_uuid, event.id);
  if (text === undefined || uuid === undefined) return undefined;
  const sender = readString(payload.sender_id) ?? readString(metadata?.sender_id) ?? SESSION_SUMMARY_DEFAULT_SENDER;
  const json = parseObject(text);
  const content = json
    ? runtimeResultDocument(
        { ...runtimeResultFrom(json, 'agent_runtime_result.v1', uuid, ['title', 'label', 'summary', 'description', 'tool_name']), ...(status ? { status } : {}) },
        undefined,
        { canContinueFromStream: true },
      )
    : documentOf({ type: 'markdown', text });
  const replyTo = firstString(payload.reply_to_uuid, payload.reply_to_message_uuid, metadata?.reply_to_message_uuid, metadata?.reply_to_uuid);
  return {
    id: uuid,
    messageUuid: uuid,
    authorId: sender,
    content,
    createdAt: timeOf(payload.created_at, payload.timestamp, event.created_at, event.timestamp),
    presentation: 'summary',
    status: status === 'failed' ? 'failed' : 'sent',
    ...(replyTo !== undefined ? { replyToMessageId: replyTo } : {}),
  };
}

export interface ThinkingEvent {
  authorId: string;
  authorProfile?: ReturnType<typeof authorProfileOf>;
  content: ContentDocument;
  createdAt: Date;
  final: boolean;
  finishReason?: string;
  replyToMessageId?: string;
  sequence?: number;
}

function finishReasonOf(value: unknown): string | undefined {
  const reason = readString(value)?.toLowerCase();
  if (reason === 'completed' || reason === 'stop') return 'completed';
  if (reason === 'cancelled' || reason === 'canceled') return 'cancelled';
  if (reason === 'error' || reason === 'failed') return 'failed';
  return reason;
}

/** An older thinking event (one without the streamed-answer schema). */
export function normalizeThinkingEvent(event: SessionStreamEvent): ThinkingEvent | undefined {
  if (effectiveEventType(event) !== 'chat:agent_thinking') return undefined;
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata);
  const authorId = readString(payload.sender_id);
  if (authorId === undefined) return undefined;
  const text = readString(payload.content);
  const content =
    contentFromRenderDocument(payload.render_document, authorId, payload, metadata) ??
    (text !== undefined ? contentFromWireText(authorId, text, payload, metadata).content : emptyDocument());
  const profile = authorProfileOf(payload.creator_info);
  const finishReason = finishReasonOf(metadata?.finish_reason);
  const replyTo = firstString(metadata?.reply_to_message_uuid, payload.reply_to_uuid, metadata?.reply_to_uuid, payload.message_uuid);
  const sequence = readNumber(metadata?.sequence);
  return {
    authorId,
    ...(profile ? { authorProfile: profile } : {}),
    content,
    createdAt: timeOf(payload.created_at, payload.timestamp),
    final: metadata?.final === true,
    ...(finishReason !== undefined ? { finishReason } : {}),
    ...(replyTo !== undefined ? { replyToMessageId: replyTo } : {}),
    ...(sequence !== undefined ? { sequence } : {}),
  };
}

export interface CancelResult {
  cancelStatus: 'cancelled' | 'failed';
  cancelError?: string;
  targetMessageId?: string;
  createdAt: Date;
}

export function normalizeCancelResult(event: SessionStreamEvent): CancelResult | undefined {
  const type = effectiveEventType(event);
  if (type !== 'message_cancel_result' && type !== 'control:cancel_result') return undefined;
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata);
  const raw = metadata?.cancel_status;
  const cancelStatus = raw === 'canceled' || raw === 'cancelled' ? 'cancelled' : raw === 'failed' ? 'failed' : undefined;
  if (!cancelStatus) return undefined;
  const cancelError = readString(metadata?.cancel_error);
  const target = readString(metadata?.target_message_uuid) ?? readString(payload.message_uuid);
  return {
    cancelStatus,
    ...(cancelError !== undefined ? { cancelError } : {}),
    ...(target !== undefined ? { targetMessageId: target } : {}),
    createdAt: timeOf(payload.created_at, payload.timestamp),
  };
}


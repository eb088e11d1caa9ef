import { boundedRecord, isRecord, payloadOf, readRecord, readString, readTrimmed, type JsonRecord } from '../events/read';
import { effectiveEventType, type SessionStreamEvent } from '../events/session-stream-event';
import { authorProfileOf, type AuthorProfile } from '../messages/author-profile';
import type { ChatMessage } from '../messages/chat-message';
import { documentOf, type ContentDocument } from '../messages/content-document';
import { singleElementNode } from '../structured/render-spec';

export type RuntimeResultSeverity = 'danger' | 'warning' | 'success' | 'info';

export interface RuntimeResultItem {
  id: string;
  title: string;
  description?: string;
}

export interface AgentRuntimeResult {
  contract_version: 'agent_runtime_result.v1' | 'agent_runtime_result.v2';
  data: JsonRecord;
  message_uuid: string;
  status?: string;
  severity?: RuntimeResultSeverity;
  stop_reason?: string;
  title?: string;
  summary?: string;
  completed_items?: RuntimeResultItem[];
  blocker_items?: RuntimeResultItem[];
  safe_next_actions?: RuntimeResultItem[];
  can_continue?: boolean;
}

const SEVERITY: ReadonlyMap<string, RuntimeResultSeverity> = new Map(Object.entries({
  critical: 'danger',
  danger: 'danger',
  error: 'danger',
  warning: 'warning',
  warn: 'warning',
  success: 'success',
  info: 'info',
  low: 'info',
  medium: 'info',
  high: 'info',
} satisfies Record<string, RuntimeResultSeverity>));

export function readResultItems(value: unknown, titleKeys: readonly string[] = ['title', 'label', 'summary', 'description']): RuntimeResultItem[] | undefined {
  if (!Array.isArray(value)) return undefined;
  const items: RuntimeResultItem[] = [];
  value.forEach((entry, index) => {
    const text = readTrimmed(entry);
    if (text !== undefined) {
      items.push({ id: `item-${index + 1}`, title: text });
      return;
    }
    if (!isRecord(entry)) return;
    const title = titleKeys.map((key) => readTrimmed(entry[key])).find((t) => t !== undefined);
    if (title === undefined) return;
    const description = readTrimmed(entry.description);
    items.push({
      id: readTrimmed(entry.id) ?? `item-${index + 1}`,
      title,
      ...(description !== undefined && description !== title ? { description } : {}),
    });
  });
  return items.length > 0 ? items : undefined;
}

/** Result fields read from a result object (event data or a summary's JSON text). */
export function runtimeResultFrom(data: JsonRecord, contract: AgentRuntimeResult['contract_version'], messageUuid: string, titleKeys?: readonly string[]): AgentRuntimeResult {
  const result: AgentRuntimeResult = { contract_version: contract, data: boundedRecord(data) ?? {}, message_uuid: messageUuid };
  const severity = SEVERITY.get(readTrimmed(data.severity)?.toLowerCase() ?? '');
  if (severity !== undefined) result.severity = severity;
  for (const key of ['status', 'stop_reason', 'title', 'summary'] as const) {
    const text = readTrimmed(data[key]);
    if (text !== undefined) result[key] = text;
  }
  const completed = readResultItems(data.completed_items ?? data.completed, titleKeys);
  const blockers = readResultItems(data.blocker_items, titleKeys);
  const next = readResultItems(data.safe_next_actions, titleKeys);
  if (completed) result.completed_items = completed;
  if (blockers) result.blocker_items = blockers;
  if (next) result.safe_next_actions = next;
  if (typeof data.can_continue === 'boolean') result.can_continue = data.can_continue;
  return result;
}

export interface NormalizedRuntimeResult {
  authorId: string;
  authorProfile?: AuthorProfile;
  createdAt: Date;
  messageUuid: string;
  payload: AgentRuntimeResult;
  replyToMessageId?: string;
}

export function normalizeRuntimeResult(event: SessionStreamEvent): NormalizedRuntimeResult | undefined {
  const payload = payloadOf(event);
  if (payload.protocol_type !== undefined && payload.protocol_type !== 'chat:agent_event') return undefined;
  const outer = readString(event.type) ?? readString(event.event_type);
  const type = outer === 'chat:agent_event' ? (readString(readRecord(event.payload)?.event_type) ?? outer) : (outer ?? readString(payload.event_type));
  if (type !== 'agent_runtime_result' && effectiveEventType(event) !== 'agent_runtime_result') return undefined;
  const metadata = readRecord(payload.metadata);
  const contract = metadata?.contract_version;
  if (!metadata || (contract !== 'agent_runtime_result.v1' && contract !== 'agent_runtime_result.v2')) return undefined;
  const data = readRecord(metadata.data);
  if (!data) return undefined;
  const replyTo = readTrimmed(payload.reply_to_message_uuid) ?? readTrimmed(metadata.reply_to_message_uuid);
  const eventUuid = readTrimmed(payload.event_uuid) ?? readTrimmed(metadata.event_uuid);
  const messageUuid = readTrimmed(payload.message_uuid) ?? readTrimmed(metadata.message_uuid) ?? readTrimmed(payload.id);
  const uuid = messageUuid !== undefined && messageUuid === replyTo ? eventUuid : (messageUuid ?? eventUuid);
  const sender = readTrimmed(payload.sender_id) ?? readTrimmed(metadata.sender_id);
  if (!uuid || !sender) return undefined;
  const created = new Date(readTrimmed(payload.created_at) ?? readTrimmed(payload.timestamp) ?? Date.now());
  const profile = authorProfileOf(payload.creator_info);
  return {
    authorId: sender,
    ...(profile ? { authorProfile: profile } : {}),
    createdAt: Number.isFinite(created.getTime()) ? created : new Date(),
    messageUuid: uuid,
    payload: runtimeResultFrom(data, contract, uuid),
    ...(replyTo ? { replyToMessageId: replyTo } : {}),
  };
}

export function runtimeResultDocument(result: AgentRuntimeResult, fallback?: ContentDocument, options: { canContinueFromStream?: boolean } = {}): ContentDocument {
  const props: Record<string, unknown> = { result };
  if (options.canContinueFromStream) props.canContinueFromStream = true;
  return documentOf(singleElementNode('agent_runtime_result', 'AgentRuntimeResultCard', props, fallback));
}

export function runtimeResultMessage(normalized: NormalizedRuntimeResult, options: { canContinueFromStream?: boolean } = {}): ChatMessage {
  return {
    id: normalized.messageUuid,
    messageUuid: normalized.messageUuid,
    authorId: normalized.authorId,
    ...(normalized.authorProfile ? { authorProfile: normalized.authorProfile } : {}),
    content: runtimeResultDocument(normalized.payload, undefined, options),
    createdAt: normalized.createdAt,
    presentation: 'summary',
    status: 'sent',
    ...(normalized.replyToMessageId ? { replyToMessageId: normalized.replyToMessageId } : {}),
  };
}

/** Shows a message as a result card, keeping its old content as the card's fallback. */
export function withRuntimeResultContent(message: ChatMessage, result: AgentRuntimeResult, options: { canContinueFromStream?: boolean } = {}): ChatMessage {
  return { ...message, content: runtimeResultDocument(result, message.content, options), presentation: 'summary' };
}

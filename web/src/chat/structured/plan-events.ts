import { boundedRecord, isRecord, ownEntry, readRecord, readString, readTrimmed, type JsonRecord } from '../events/read';
import { SESSION_STREAM_EVENT_TYPES } from '../events/event-types';
import type { SessionStreamEvent } from '../events/session-stream-event';
import type { ChatMessage } from '../messages/chat-message';
import { documentOf, emptyDocument, type ContentDocument } from '../messages/content-document';
import { singleElementNode } from './render-spec';

export interface PlanInteractionField {
  id: string;
  label: string;
  type: 'single_select' | 'multi_select' | 'text_entry' | 'text' | 'number' | 'confirmation';
  [key: string]: unknown;
}

export interface PlanInteractionAction {
  id: string;
  label: string;
  style?: string;
  accepts_text?: boolean;
  plan_action?: string;
}

export interface PlanInteraction {
  contract_version?: string;
  interaction_schema: JsonRecord & { schema_id: string; kind: string; title: string; fields: PlanInteractionField[]; actions: PlanInteractionAction[] };
  plan_id: string;
  plan_revision: number;
  created_at?: string;
  plan_state?: string;
}

export interface PlanRuntimeState {
  event_type: string;
  plan_id?: string;
  plan_revision?: number;
  plan_state?: string;
  title?: string;
  summary?: string;
  content?: string;
  status?: string;
  reason?: string;
  created_at?: string;
  /** Set once an answer to this final plan (approval, rejection or a later outcome) is known. */
  approvalResolved?: true;
  steps: { id?: string; title?: string; summary?: string; status?: string }[];
}

export type PlanEvent =
  | { kind: 'interaction'; payload: PlanInteraction; messageUuid: string; replyToMessageId?: string; authorId?: string; createdAt?: string }
  | { kind: 'runtime'; payload: PlanRuntimeState; messageUuid: string; replyToMessageId?: string; authorId?: string; createdAt?: string };

const RUNTIME_TYPES: ReadonlySet<string> = new Set(
  SESSION_STREAM_EVENT_TYPES.filter((type) => type.startsWith('plan_') && type !== 'plan_interaction_schema'),
);
const FIELD_TYPES: ReadonlySet<string> = new Set(['single_select', 'multi_select', 'text_entry', 'text', 'number', 'confirmation']);
const ACTION_LABELS: Record<string, string> = { accept: '确定', approve: '确定', interrupt: '中断', reject: '取消', revise: '修改' };

function uniqueById<T extends { id: string }>(list: T[]): T[] {
  const seen = new Set<string>();
  return list.filter((entry) => (seen.has(entry.id) ? false : (seen.add(entry.id), true)));
}

function readSchema(value: unknown): PlanInteraction['interaction_schema'] | undefined {
  // The schema travels on to the plan card as it came, so it is copied within bounds first.
  const schema = boundedRecord(value);
  if (!schema) return undefined;
  const fields = uniqueById(
    (Array.isArray(schema.fields) ? schema.fields : []).flatMap((raw): PlanInteractionField[] => {
      const field = readRecord(raw);
      const id = readTrimmed(field?.id);
      const label = readTrimmed(field?.label);
      let type = readTrimmed(field?.type);
      if (type === 'checkbox' || type === 'select') type = 'single_select';
      if (!field || !id || !label || !type || !FIELD_TYPES.has(type)) return [];
      const options = Array.isArray(field.options)
        ? uniqueById(field.options.map(readRecord).filter((o): o is JsonRecord => !!o && !!readTrimmed(o.id) && !!readTrimmed(o.label)).map((o) => ({ ...o, id: readTrimmed(o.id) as string })))
        : undefined;
      return [{ ...field, id, label, type: type as PlanInteractionField['type'], ...(options ? { options } : {}) }];
    }),
  );
  const actions = uniqueById(
    (Array.isArray(schema.actions) ? schema.actions : []).flatMap((raw): PlanInteractionAction[] => {
      const action = readRecord(raw);
      const id = readTrimmed(action?.id);
      if (!action || !id) return [];
      return [{ ...action, id, label: readTrimmed(action.label) ?? ownEntry(ACTION_LABELS, id) ?? id }];
    }),
  );
  const schemaId = readTrimmed(schema.schema_id);
  const kind = readTrimmed(schema.kind);
  const title = readTrimmed(schema.title);
  if (!schemaId || !kind || !title || fields.length === 0 || actions.length === 0) return undefined;
  return { ...schema, schema_id: schemaId, kind, title, fields, actions };
}

function positiveInteger(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0 ? value : undefined;
}

export function normalizePlanEvent(event: SessionStreamEvent): PlanEvent | undefined {
  const payload = readRecord(event.payload);
  const metadata = readRecord(payload?.metadata) ?? readRecord(event.metadata);
  if (!payload || !metadata) return undefined;
  const type = readTrimmed(metadata.event_type) ?? readTrimmed(payload.event_type) ?? readTrimmed(event.type) ?? readTrimmed(payload.type);
  const data = readRecord(payload.data) ?? readRecord(metadata.data) ?? payload;
  const replyTo =
    readTrimmed(metadata.reply_to_message_uuid) ??
    readTrimmed(payload.reply_to_message_uuid) ??
    readTrimmed(metadata.reply_to_uuid) ??
    readTrimmed(payload.reply_to_uuid);
  const eventUuid = readTrimmed(payload.event_uuid) ?? readTrimmed(metadata.event_uuid);
  const rawMessage = readTrimmed(payload.message_uuid) ?? readTrimmed(metadata.message_uuid);
  let messageUuid = rawMessage !== undefined && rawMessage === replyTo ? eventUuid : (rawMessage ?? eventUuid);
  if (!messageUuid) return undefined;
  const authorId = readString(payload.sender_id);
  const createdAt = readTrimmed(payload.created_at) ?? readTrimmed(payload.timestamp);
  const common = { ...(replyTo ? { replyToMessageId: replyTo } : {}), ...(authorId ? { authorId } : {}), ...(createdAt ? { createdAt } : {}) };
  if (type === 'plan_interaction_schema') {
    const planId = readTrimmed(data.plan_id) ?? readTrimmed(metadata.plan_id);
    const schema = readSchema(data.interaction_schema);
    if (!planId || !schema) return undefined;
    const interaction: PlanInteraction = {
      ...(readTrimmed(data.contract_version) ? { contract_version: readTrimmed(data.contract_version) } : {}),
      interaction_schema: schema,
      plan_id: planId,
      plan_revision: positiveInteger(data.plan_revision) ?? positiveInteger(metadata.plan_revision) ?? 1,
      ...(readTrimmed(data.created_at ?? metadata.created_at) ? { created_at: readTrimmed(data.created_at ?? metadata.created_at) } : {}),
      ...(readTrimmed(metadata.plan_state) ? { plan_state: readTrimmed(metadata.plan_state) } : {}),
    };
    return { kind: 'interaction', payload: interaction, messageUuid, ...common };
  }
  if (type === undefined || !RUNTIME_TYPES.has(type)) return undefined;
  const planId = readTrimmed(data.plan_id) ?? readTrimmed(metadata.plan_id);
  const revision = positiveInteger(data.plan_revision) ?? positiveInteger(metadata.plan_revision);
  const steps = (Array.isArray(data.steps) ? data.steps : [])
    .filter(isRecord)
    .filter((step) => readTrimmed(step.title) || readTrimmed(step.summary) || readTrimmed(step.id))
    .map((step) => ({
      ...(readTrimmed(step.id) ? { id: readTrimmed(step.id) } : {}),
      ...(readTrimmed(step.title) ? { title: readTrimmed(step.title) } : {}),
      ...(readTrimmed(step.summary) ? { summary: readTrimmed(step.summary) } : {}),
      ...(readTrimmed(step.status) ? { status: readTrimmed(step.status) } : {}),
    }));
  const state: PlanRuntimeState = { event_type: type, steps };
  const texts: [keyof PlanRuntimeState, unknown][] = [
    ['plan_id', planId],
    ['plan_state', data.plan_state ?? metadata.plan_state],
    ['title', data.title],
    ['summary', data.summary],
    ['content', data.content],
    ['status', data.status],
    ['reason', data.reason ?? metadata.reason],
    ['created_at', data.created_at],
  ];
  for (const [key, value] of texts) {
    const text = readTrimmed(value);
    if (text !== undefined) (state as unknown as JsonRecord)[key] = text;
  }
  if (revision !== undefined) state.plan_revision = revision;
  if ((type === 'plan_execution_progress' || type === 'plan_completed') && planId && replyTo) {
    messageUuid = ['plan-execution-progress', replyTo, planId, revision ?? 'latest'].join(':');
  }
  return { kind: 'runtime', payload: state, messageUuid, ...common };
}

/** Applies a plan state to a message's content (interaction card, status card or final text). */
export function applyPlanState(message: ChatMessage, event: PlanEvent): ChatMessage {
  if (event.kind === 'interaction') {
    const node = singleElementNode('agent_plan_interaction', 'AgentPlanInteractionCard', { interaction: event.payload }, message.content);
    return { ...message, content: documentOf(node) };
  }
  const state = event.payload;
  const type = state.event_type;
  if ((type === 'plan_approved' || type === 'plan_rejected') && message.content.nodes.length > 0) return message;
  let content: ContentDocument;
  if (type === 'plan_final') {
    const text = state.content ?? state.summary ?? state.reason ?? state.title;
    content = message.content.nodes.length > 0 ? message.content : text ? documentOf({ type: 'markdown', text }) : emptyDocument();
  } else if (type === 'plan_approved' || type === 'plan_rejected') {
    content = emptyDocument();
  } else {
    content = documentOf(singleElementNode('agent_plan_runtime', 'AgentPlanStatusCard', { plan: state }, message.content));
  }
  return { ...message, content, planRuntime: state };
}

/** The message that shows a plan event. */
export function planEventMessage(event: PlanEvent, fallbackAuthorId: string): ChatMessage {
  const created = event.createdAt ? new Date(event.createdAt) : new Date();
  const base: ChatMessage = {
    id: event.messageUuid,
    messageUuid: event.messageUuid,
    authorId: event.authorId ?? fallbackAuthorId,
    content: emptyDocument(),
    createdAt: Number.isFinite(created.getTime()) ? created : new Date(),
    presentation: 'summary',
    status: 'sent',
    ...(event.replyToMessageId ? { replyToMessageId: event.replyToMessageId } : {}),
  };
  return applyPlanState(base, event);
}

/** The chat page reloads a plan when an action was refused as stale. */
export function isStalePlanActionError(error: unknown): boolean {
  if (typeof error !== 'object' || error === null) return false;
  const { errorCode, status, name } = error as { errorCode?: unknown; status?: unknown; name?: unknown };
  return name === 'HttpError' && (errorCode === 'invalid_message_metadata' || status === 409);
}


export interface FoldedPlanState {
  replyToMessageId?: string;
  event: PlanEvent;
}

/** Per message uuid, the latest plan interaction or runtime state (one replaces the other). */
export function foldPlanEvents(events: readonly PlanEvent[]): Map<string, FoldedPlanState> {
  const folded = new Map<string, FoldedPlanState>();
  for (const event of events) {
    if (event.kind === 'runtime' && event.payload.event_type === 'plan_update') continue;
    folded.set(event.messageUuid, { ...(event.replyToMessageId ? { replyToMessageId: event.replyToMessageId } : {}), event });
  }
  return folded;
}

/** The plan state that a stored message's `agent_events` give the message itself. */
export function planStateOfAgentEvents(messageUuid: string | undefined, agentEvents: unknown): PlanEvent | undefined {
  if (!messageUuid || !Array.isArray(agentEvents)) return undefined;
  const events = agentEvents
    .map((entry) => (isRecord(entry) ? normalizePlanEvent(entry as SessionStreamEvent) : undefined))
    .filter((event): event is PlanEvent => event !== undefined);
  return foldPlanEvents(events).get(messageUuid)?.event;
}

import { isRecord, readArray, readRecord, readString, type JsonRecord } from '../events/read';
import { effectiveEventType, type SessionStreamEvent } from '../events/session-stream-event';
import type { ChatMessage } from '../messages/chat-message';
import type { ChatTranslate } from '../messages/chat-texts';
import { taskCloseDivider } from '../messages/message-factories';
import { normalizeLiveMessage, normalizeSessionSummary } from '../messages/normalize-message';
import { historyCompactionMessage, normalizeHistoryCompaction, normalizeRuntimeNotice } from '../notices/runtime-notices';
import { normalizeRuntimeResult, runtimeResultMessage } from '../notices/runtime-result';
import { applySubagentEvent, isSubagentFinished, normalizeSubagentEvent, type SubagentRun } from '../notices/subagents';
import { normalizeA2aCallEvent, type A2aCall } from '../structured/a2a-calls';
import { attachPreSearchPlan, foldBuilderReasoning } from '../structured/message-list-outputs';
import { normalizePlanEvent, planEventMessage, type PlanEvent } from '../structured/plan-events';
import { normalizePreSearchEvent, type PreSearchPlan } from '../structured/pre-search';

/** Wire messages above this many list entries are not read (a page holds tens). */
export const HISTORY_PAGE_MAX_MESSAGES = 1_000;
const MESSAGE_KEYS = ['id', 'message_id', 'message_uuid', 'sender_id', 'content', 'metadata', 'creator_info'] as const;

function looksLikeMessage(record: JsonRecord): boolean {
  return MESSAGE_KEYS.some((key) => record[key] !== undefined);
}

/** The record itself, or its payload when only that looks like a message. */
export function wireMessageRecord(value: unknown): JsonRecord | undefined {
  const record = readRecord(value);
  if (!record) return undefined;
  if (looksLikeMessage(record)) return record;
  const payload = readRecord(record.payload);
  return payload && looksLikeMessage(payload) ? payload : undefined;
}

function planApprovalKey(planId: string, revision: number | undefined): string {
  return revision ? `${planId}:${revision}` : planId;
}

const RESOLVED_PLAN_STATES: ReadonlySet<string> = new Set(['executing_approved_plan', 'plan_approved', 'plan_rejected', 'completed', 'interrupted']);
const RESOLVING_EVENTS: ReadonlySet<string> = new Set([
  'plan_approved',
  'plan_rejected',
  'plan_execution_progress',
  'plan_blocked',
  'plan_completed',
  'plan_interrupted',
]);

function agentEventsOf(record: JsonRecord): SessionStreamEvent[] {
  return (readArray(record.agent_events) ?? []).filter(isRecord) as SessionStreamEvent[];
}

export interface NormalizedHistoryPage {
  messages: ChatMessage[];
  a2aCalls: A2aCall[];
  submittedPlanInteractionKeys: string[];
  preSearchPlans: PreSearchPlan[];
}

function resolvedApprovalKeys(records: readonly JsonRecord[]): Set<string> {
  const keys = new Set<string>();
  for (const record of records) {
    const metadata = readRecord(record.metadata);
    const planId = readString(metadata?.plan_id);
    const revision = typeof metadata?.plan_revision === 'number' ? metadata.plan_revision : undefined;
    const action = readString(metadata?.plan_action);
    if (planId && action && ['approve', 'reject', 'revise', 'interrupt'].includes(action)) keys.add(planApprovalKey(planId, revision));
    const snapshot = readRecord(metadata?.plan_snapshot);
    const snapshotId = readString(snapshot?.plan_id);
    if (snapshotId && RESOLVED_PLAN_STATES.has(readString(snapshot?.state) ?? '')) {
      keys.add(planApprovalKey(snapshotId, typeof snapshot?.plan_revision === 'number' ? snapshot.plan_revision : undefined));
    }
    for (const event of agentEventsOf(record)) {
      const plan = normalizePlanEvent(event);
      if (plan?.kind !== 'runtime' || !RESOLVING_EVENTS.has(plan.payload.event_type) || !plan.payload.plan_id) continue;
      keys.add(planApprovalKey(plan.payload.plan_id, plan.payload.plan_revision));
    }
  }
  return keys;
}

function submittedInteractionKeys(records: readonly JsonRecord[]): string[] {
  const keys: string[] = [];
  for (const record of records) {
    const action = readRecord(readRecord(record.metadata)?.plan_interaction_action);
    const planId = readString(action?.plan_id);
    const schemaId = readString(action?.interaction_schema_id) ?? readString(action?.schema_id);
    if (!planId || !schemaId) continue;
    const revision = typeof action?.plan_revision === 'number' && action.plan_revision > 0 ? action.plan_revision : undefined;
    keys.push(revision ? `${planId}:${schemaId}:${revision}` : `${planId}:${schemaId}`);
  }
  return keys;
}

function subagentReasoning(record: JsonRecord, messageUuid: string): ChatMessage | undefined {
  let runs: readonly SubagentRun[] = [];
  let author: string | undefined;
  let earliest: number | undefined;
  for (const event of agentEventsOf(record)) {
    const subagent = normalizeSubagentEvent(event);
    if (!subagent) continue;
    const parent = subagent.kind === 'lifecycle' ? subagent.run.parentMessageUuid : subagent.parentMessageUuid;
    if (parent !== messageUuid) continue;
    runs = applySubagentEvent(runs, subagent);
    const payload = readRecord(event.payload) ?? event;
    author ??= readString(payload.sender_id);
    const at = Date.parse(readString(payload.timestamp) ?? readString(payload.created_at) ?? '');
    if (Number.isFinite(at) && (earliest === undefined || at < earliest)) earliest = at;
  }
  if (runs.length === 0) return undefined;
  return {
    id: `chat-live-replay-reasoning:${messageUuid}`,
    authorId: author ?? 'agent:unknown',
    content: { type: 'doc', nodes: [] },
    createdAt: earliest !== undefined ? new Date(earliest) : new Date(),
    presentation: 'reasoning',
    replyToMessageId: messageUuid,
    status: runs.every(isSubagentFinished) ? 'sent' : 'streaming',
    subagents: [...runs],
  };
}

/** Messages that a stored message's agent events add after it. */
function followers(record: JsonRecord, message: ChatMessage, seenCompactions: Set<string>): ChatMessage[] {
  const out: ChatMessage[] = [];
  const own = message.messageUuid ?? message.id;
  const lastPlanProgress = new Map<string, PlanEvent>();
  const plans: PlanEvent[] = [];
  for (const event of agentEventsOf(record)) {
    const compaction = normalizeHistoryCompaction(event);
    if (compaction) {
      if (!seenCompactions.has(compaction.eventUuid)) {
        seenCompactions.add(compaction.eventUuid);
        out.push(historyCompactionMessage(compaction, 'replay'));
      }
      continue;
    }
    const plan = normalizePlanEvent(event);
    if (plan && plan.messageUuid !== own) {
      const type = plan.kind === 'runtime' ? plan.payload.event_type : '';
      if (type === 'plan_execution_progress' || type === 'plan_completed') {
        lastPlanProgress.set(`${plan.replyToMessageId ?? ''}\u0000${plan.payload.plan_id ?? ''}\u0000${plan.kind === 'runtime' ? (plan.payload.plan_revision ?? 0) : 0}`, plan);
      } else if (type !== 'plan_update') plans.push(plan);
      continue;
    }
    const result = normalizeRuntimeResult(event);
    if (result && result.messageUuid !== own) {
      out.push(runtimeResultMessage(result));
      continue;
    }
    const summary = normalizeSessionSummary(event);
    if (summary) out.push(summary);
  }
  const subagents = subagentReasoning(record, own);
  if (subagents) out.unshift(subagents);
  for (const plan of [...plans, ...lastPlanProgress.values()]) out.push(planEventMessage(plan, message.authorId));
  return out;
}

/** The wire messages of one history page as chat messages, with what they carry. */
export function normalizeHistoryPage(wireMessages: unknown, translate: ChatTranslate, sessionUuid: string): NormalizedHistoryPage {
  const records = (readArray(wireMessages) ?? []).slice(0, HISTORY_PAGE_MAX_MESSAGES).map(wireMessageRecord).filter((record) => record !== undefined);
  const resolved = resolvedApprovalKeys(records);
  const submitted = submittedInteractionKeys(records);
  const submittedSet = new Set(submitted);
  const messages: ChatMessage[] = [];
  const a2aCalls: A2aCall[] = [];
  const preSearchPlans: PreSearchPlan[] = [];
  const seenCompactions = new Set<string>();
  for (const record of records) {
    if (!readString(record.message_uuid) || !readString(record.sender_id)) continue;
    let message = normalizeLiveMessage({ type: 'message', payload: record } as SessionStreamEvent);
    const numericId = typeof record.id === 'number' && Number.isSafeInteger(record.id) ? String(record.id) : undefined;
    if (message && message.anchorId === undefined && numericId !== undefined) message = { ...message, anchorId: numericId };
    for (const event of agentEventsOf(record)) {
      const call = normalizeA2aCallEvent(event);
      if (call) a2aCalls.push(call);
      const plan = effectiveEventType(event) === 'pre_search' ? normalizePreSearchEvent(event, sessionUuid) : undefined;
      if (plan) preSearchPlans.push(plan);
    }
    if (message) {
      const state = message.planRuntime;
      if (state?.event_type === 'plan_final' && state.plan_id && resolved.has(planApprovalKey(state.plan_id, state.plan_revision))) {
        message = { ...message, planRuntime: { ...state, status: state.status ?? 'resolved' } };
      }
      const interaction = message.content.nodes.find((node) => node.type === 'agent_render' && node.spec.root === 'agent_plan_interaction');
      if (interaction && submittedSet.size > 0) {
        const props = interaction.type === 'agent_render' ? readRecord(interaction.spec.elements[interaction.spec.root]?.props.interaction) : undefined;
        const schema = readString(readRecord(props?.interaction_schema)?.schema_id);
        const planId = readString(props?.plan_id);
        const revision = typeof props?.plan_revision === 'number' && props.plan_revision > 0 ? props.plan_revision : undefined;
        const key = planId && schema ? (revision ? `${planId}:${schema}:${revision}` : `${planId}:${schema}`) : undefined;
        if (key && submittedSet.has(key)) message = { ...message, content: { type: 'doc', nodes: [] } };
      }
      const type = message.planRuntime?.event_type;
      const droppedPlanEcho = (type === 'plan_approved' || type === 'plan_rejected') && message.content.nodes.length === 0;
      if (!droppedPlanEcho) messages.push(message);
    }
    const base = message ?? ({ id: readString(record.message_uuid) ?? '', authorId: readString(record.sender_id) ?? '' } as ChatMessage);
    messages.push(...followers(record, base, seenCompactions));
  }
  let result = foldBuilderReasoning(messages);
  for (const plan of preSearchPlans) result = attachPreSearchPlan(result, plan);
  void translate;
  return { messages: result, a2aCalls, submittedPlanInteractionKeys: submitted, preSearchPlans };
}

/** Agent upgrade and ready notices stored with a page. */
export function pageNotices(events: readonly SessionStreamEvent[], sessionUuid: string): ChatMessage[] {
  const out: ChatMessage[] = [];
  for (const event of events) {
    const notice = normalizeRuntimeNotice(event, sessionUuid);
    const kind = notice?.runtimeNotice?.kind;
    if (notice && (kind === 'agent_upgrade' || kind === 'agent_ready')) out.push(notice);
  }
  return out;
}

/** Each closing summary of a page: the "Task completed" divider, then the summary itself. */
export function pageSessionSummaries(events: readonly SessionStreamEvent[], translate: ChatTranslate, sessionUuid: string): ChatMessage[] {
  const out: ChatMessage[] = [];
  events.forEach((event, index) => {
    if (effectiveEventType(event) !== 'session_summary' && readString(readRecord(event.metadata)?.type) !== 'session_summary' && readString(readRecord(event.data)?.type) !== 'session_summary') return;
    const withType = { ...event, type: 'session_summary' } as SessionStreamEvent;
    const fallbackId = `${sessionUuid}-session-summary-${index + 1}`;
    const summary = normalizeSessionSummary(withType.event_uuid || readString(readRecord(withType.payload)?.event_uuid) ? withType : { ...withType, event_uuid: fallbackId });
    if (!summary) return;
    const divider = taskCloseDivider(summary, translate);
    out.push(divider, summary.replyToMessageId ? summary : { ...summary, replyToMessageId: divider.id });
  });
  return out;
}

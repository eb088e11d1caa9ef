import { planInteractionKey } from '../events/plan-interaction-echo';
import type { ChatMessage } from '../messages/chat-message';
import type { ChatSessionPlan } from '../helpers/session-detail';
import type { PlanInteraction, PlanRuntimeState } from '../structured/plan-events';
import { interactionOfMessage, runtimeEventOfMessage, timeOf } from './plan-message-events';

/**
 * Which plan question is live in a session, and what is known to be closed. The chat page keeps one per
 * session and moves it with the pure steps below as messages arrive and the user answers.
 */
export interface PlanInteractionState {
  active?: PlanInteraction;
  activeCreatedAt?: number;
  closedBefore: Readonly<Record<string, number>>;
  closedRevisions: Readonly<Record<string, { revision: number; createdAt: number }>>;
  latestRevisions: Readonly<Record<string, number>>;
  submittedKeys: ReadonlySet<string>;
  terminalPlanIds: ReadonlySet<string>;
  currentPlan?: ChatSessionPlan;
}

export function emptyPlanInteractionState(): PlanInteractionState {
  return { closedBefore: {}, closedRevisions: {}, latestRevisions: {}, submittedKeys: new Set(), terminalPlanIds: new Set() };
}

const TERMINAL_STATES: ReadonlySet<string> = new Set(['plan_interrupted', 'plan_completed']);
const FITTING_STATES: Readonly<Record<'interaction' | 'approval', ReadonlySet<string>>> = {
  interaction: new Set(['planning', 'plan_rejected_or_revising']),
  approval: new Set(['final_plan_pending_approval']),
};

export interface PlanItem {
  planId: string;
  revision: number;
  createdAt?: number;
}

function isTerminalRecord(plan: ChatSessionPlan): boolean {
  return plan.state !== undefined && TERMINAL_STATES.has(plan.state);
}

/** Whether an interaction or approval of a plan may still be shown, judged against the session's current plan. */
export function isPlanItemAdmissible(item: PlanItem, kind: 'interaction' | 'approval', current: ChatSessionPlan | undefined): boolean {
  if (!current) return true;
  if (current.id === item.planId && (!current.enabled || isTerminalRecord(current) || (current.revision ?? 0) > item.revision)) return false;
  const updatedAt = timeOf(current.updatedAt);
  const notLater = updatedAt === undefined || item.createdAt === undefined || item.createdAt <= updatedAt;
  if (notLater && (current.id !== item.planId || current.state === undefined || !FITTING_STATES[kind].has(current.state))) return false;
  return true;
}

function itemOf(interaction: PlanInteraction, createdAt: number | undefined): PlanItem {
  return { planId: interaction.plan_id, revision: interaction.plan_revision, ...(createdAt !== undefined ? { createdAt } : {}) };
}

function withoutActive(state: PlanInteractionState): PlanInteractionState {
  const { active: _active, activeCreatedAt: _at, ...rest } = state;
  return rest;
}

export function adoptCurrentPlan(state: PlanInteractionState, plan: ChatSessionPlan | undefined): PlanInteractionState {
  if (!plan) return state;
  const old = state.currentPlan;
  const oldTime = timeOf(old?.updatedAt);
  const newTime = timeOf(plan.updatedAt);
  const keepOld =
    old !== undefined &&
    ((oldTime !== undefined && newTime !== undefined && oldTime > newTime) ||
      (old.id === plan.id && !isTerminalRecord(plan) && (isTerminalRecord(old) || (old.revision ?? 0) > (plan.revision ?? 0))));
  let next: PlanInteractionState = keepOld ? state : { ...state, currentPlan: plan };
  if (isTerminalRecord(plan)) next = { ...next, terminalPlanIds: new Set([...next.terminalPlanIds, plan.id]) };
  const active = next.active;
  if (active && (next.terminalPlanIds.has(active.plan_id) || !isPlanItemAdmissible(itemOf(active, next.activeCreatedAt), 'interaction', next.currentPlan))) {
    next = withoutActive(next);
  }
  return next;
}

function keysOf(interaction: PlanInteraction): string[] {
  const schemaId = interaction.interaction_schema.schema_id;
  return [planInteractionKey(interaction.plan_id, schemaId, interaction.plan_revision), planInteractionKey(interaction.plan_id, schemaId)];
}

export function offerPlanInteraction(state: PlanInteractionState, interaction: PlanInteraction, createdAt: number | undefined): PlanInteractionState {
  const planId = interaction.plan_id;
  const revision = interaction.plan_revision;
  const closed = state.closedRevisions[planId];
  const closedBefore = state.closedBefore[planId];
  const refused =
    state.terminalPlanIds.has(planId) ||
    !isPlanItemAdmissible(itemOf(interaction, createdAt), 'interaction', state.currentPlan) ||
    keysOf(interaction).some((key) => state.submittedKeys.has(key)) ||
    (closedBefore !== undefined && (createdAt === undefined || createdAt <= closedBefore)) ||
    (closed !== undefined && (closed.revision > revision || (closed.revision === revision && (createdAt === undefined || closed.createdAt >= createdAt)))) ||
    revision < (state.latestRevisions[planId] ?? 0) ||
    (createdAt !== undefined && state.activeCreatedAt !== undefined && createdAt < state.activeCreatedAt);
  if (refused) return state;
  return {
    ...state,
    active: interaction,
    ...(createdAt !== undefined ? { activeCreatedAt: createdAt } : {}),
    latestRevisions: { ...state.latestRevisions, [planId]: revision },
  };
}

export function markPlanInteractionsSubmitted(state: PlanInteractionState, keys: Iterable<string>): PlanInteractionState {
  const submittedKeys = new Set([...state.submittedKeys, ...keys]);
  const next = { ...state, submittedKeys };
  return state.active && keysOf(state.active).some((key) => submittedKeys.has(key)) ? withoutActive(next) : next;
}

export function closePlanInteractionByEvent(state: PlanInteractionState, event: Pick<PlanRuntimeState, 'event_type' | 'plan_id' | 'plan_revision'>, at: number): PlanInteractionState {
  if (event.event_type !== 'plan_final' && event.event_type !== 'plan_completed' && event.event_type !== 'plan_interrupted') return state;
  const planId = event.plan_id ?? state.active?.plan_id;
  if (!planId) return state;
  const active = state.active?.plan_id === planId ? state.active : undefined;
  const activeAt = state.activeCreatedAt;
  if (event.event_type !== 'plan_final') {
    const next = { ...state, terminalPlanIds: new Set([...state.terminalPlanIds, planId]) };
    return active ? withoutActive(next) : next;
  }
  if (event.plan_revision === undefined) {
    const next = { ...state, closedBefore: { ...state.closedBefore, [planId]: Math.max(state.closedBefore[planId] ?? at, at) } };
    return active && (activeAt === undefined || activeAt <= at) ? withoutActive(next) : next;
  }
  const revision = event.plan_revision;
  const stored = state.closedRevisions[planId];
  const later = !stored || revision > stored.revision || (revision === stored.revision && at > stored.createdAt) ? { revision, createdAt: at } : stored;
  const next = { ...state, closedRevisions: { ...state.closedRevisions, [planId]: later } };
  const closesActive = active && (active.plan_revision < revision || (active.plan_revision === revision && (activeAt === undefined || activeAt <= at)));
  return closesActive ? withoutActive(next) : next;
}

const CLOSING: ReadonlySet<string> = new Set(['plan_final', 'plan_completed', 'plan_interrupted']);

/** The state a message list gives: current plan adopted, submitted keys marked, then each message in order. */
export function derivePlanInteractionState(
  messages: readonly ChatMessage[],
  options: { currentPlan?: ChatSessionPlan; submittedKeys?: Iterable<string>; base?: PlanInteractionState } = {},
): PlanInteractionState {
  let state = adoptCurrentPlan(options.base ?? emptyPlanInteractionState(), options.currentPlan);
  state = markPlanInteractionsSubmitted(state, options.submittedKeys ?? []);
  for (const message of messages) {
    const at = timeOf(message.createdAt);
    const interaction = interactionOfMessage(message);
    if (interaction) {
      state = offerPlanInteraction(state, interaction, at);
      continue;
    }
    const event = runtimeEventOfMessage(message);
    if (event && CLOSING.has(event.event_type) && at !== undefined) state = closePlanInteractionByEvent(state, event, at);
  }
  return state;
}

export interface PendingPlanApproval {
  planId?: string;
  revision?: number;
  message: ChatMessage;
  event: PlanRuntimeState;
}

const CLEARING: ReadonlySet<string> = new Set(['plan_approved', 'plan_rejected', 'plan_completed', 'plan_interrupted']);

/** The final plan still waiting for the user's decision, walking messages already reconciled by revision. */
export function pendingPlanApproval(messages: readonly ChatMessage[], state: PlanInteractionState): PendingPlanApproval | undefined {
  let pending: PendingPlanApproval | undefined;
  for (const message of messages) {
    const event = runtimeEventOfMessage(message);
    if (!event) continue;
    if (event.event_type === 'plan_final' && event.approvalResolved !== true) {
      if (event.plan_id && state.terminalPlanIds.has(event.plan_id)) continue;
      const item = { planId: event.plan_id ?? '', revision: event.plan_revision ?? 1, ...(timeOf(message.createdAt) !== undefined ? { createdAt: timeOf(message.createdAt) } : {}) };
      if (!isPlanItemAdmissible(item, 'approval', state.currentPlan)) continue;
      if (!pending || pending.planId !== event.plan_id || (event.plan_revision ?? 1) >= (pending.revision ?? 1)) {
        pending = { message, event, ...(event.plan_id ? { planId: event.plan_id } : {}), ...(event.plan_revision !== undefined ? { revision: event.plan_revision } : {}) };
      }
    } else if (CLEARING.has(event.event_type) && pending) {
      const samePlan = event.plan_id === undefined || event.plan_id === pending.planId;
      if (samePlan && (event.plan_revision === undefined || event.plan_revision >= (pending.revision ?? 1))) pending = undefined;
    }
  }
  return pending;
}

/** Messages shown in the list: interaction cards and empty approval or rejection notes live in the plan overlay instead. */
export function visiblePlanMessages(messages: readonly ChatMessage[]): ChatMessage[] {
  return messages.filter((message) => {
    if (interactionOfMessage(message)) return false;
    const event = message.planRuntime;
    return !(event && (event.event_type === 'plan_approved' || event.event_type === 'plan_rejected') && message.content.nodes.length === 0);
  });
}

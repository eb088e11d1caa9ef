import type { ChatMessage } from '../messages/chat-message';
import type { PlanRuntimeState } from '../structured/plan-events';
import { runtimeEventOfMessage, timeOf, withRuntimeEvent } from './plan-message-events';

const RESOLUTIONS: ReadonlySet<string> = new Set(['plan_approved', 'plan_rejected', 'plan_completed', 'plan_interrupted']);

export interface TimedPlanEvent {
  event: PlanRuntimeState;
  createdAt?: number;
}

function isResolution(event: PlanRuntimeState): boolean {
  return event.approvalResolved === true || RESOLUTIONS.has(event.event_type);
}

/**
 * Ties answers to the plan revision they answered. A resolution without a revision resolves the newest
 * final plan not created after it; every final plan at or below a plan's resolved revision counts as
 * answered, so an old approval question never comes back. The list is returned as it is when nothing changed.
 */
export function reconcilePlanRevisions(messages: readonly ChatMessage[], extraEvents: readonly TimedPlanEvent[] = []): readonly ChatMessage[] {
  const fromMessages = messages.map((message): TimedPlanEvent | undefined => {
    const event = runtimeEventOfMessage(message);
    if (!event) return undefined;
    const createdAt = timeOf(event.created_at) ?? timeOf(message.createdAt);
    return createdAt !== undefined ? { event, createdAt } : { event };
  });
  const all = [...fromMessages.filter((entry): entry is TimedPlanEvent => entry !== undefined), ...extraEvents];
  const finals = all.filter((entry) => entry.event.event_type === 'plan_final' && entry.event.plan_id);
  const resolvedOf = (entry: TimedPlanEvent): number | undefined => {
    if (entry.event.plan_revision !== undefined) return entry.event.plan_revision;
    let best: number | undefined;
    for (const final of finals) {
      if (final.event.plan_id !== entry.event.plan_id || final.event.plan_revision === undefined) continue;
      if (entry.createdAt !== undefined && final.createdAt !== undefined && final.createdAt > entry.createdAt) continue;
      if (best === undefined || final.event.plan_revision > best) best = final.event.plan_revision;
    }
    return best;
  };
  const resolvedByPlan = new Map<string, number>();
  for (const entry of all) {
    if (!entry.event.plan_id || !isResolution(entry.event)) continue;
    const revision = resolvedOf(entry);
    if (revision === undefined) continue;
    resolvedByPlan.set(entry.event.plan_id, Math.max(resolvedByPlan.get(entry.event.plan_id) ?? 0, revision));
  }
  let changed = false;
  const next = messages.map((message, index) => {
    const entry = fromMessages[index];
    const event = entry?.event;
    if (!entry || !event?.plan_id) return message;
    if (isResolution(event) && event.plan_revision === undefined && event.event_type !== 'plan_final') {
      const revision = resolvedOf(entry);
      if (revision === undefined) return message;
      changed = true;
      return withRuntimeEvent(message, { ...event, plan_revision: revision });
    }
    const resolved = resolvedByPlan.get(event.plan_id);
    if (event.event_type === 'plan_final' && event.approvalResolved !== true && resolved !== undefined && (event.plan_revision ?? 1) <= resolved) {
      changed = true;
      return withRuntimeEvent(message, { ...event, approvalResolved: true });
    }
    return message;
  });
  return changed ? next : messages;
}

import { useCallback, useMemo, useState } from 'react';

import {
  derivePlanInteractionState,
  LruMap,
  pendingPlanApproval,
  reconcilePlanRevisions,
  type ChatMessage,
  type ChatSessionDetail,
} from '../../../../chat';
import { dockedPlan, listedPlanMessages, terminalPlanStatuses } from '../../model/plan/planActionRules';

/** What a session remembers of its plans beyond its list: answered questions and interrupted plans. */
interface PlanMemory {
  submittedKeys: ReadonlySet<string>;
  interrupted: ReadonlySet<string>;
}

// Outlives the page, so a session shown again does not offer a question already answered.
const memories = new LruMap<string, PlanMemory>(20);
const EMPTY_MEMORY: PlanMemory = { submittedKeys: new Set(), interrupted: new Set() };

/**
 * The plan state of a session derived from its list and detail: the open plan question, the plan waiting
 * for approval, which plans have ended, the card docked in place of the composer and the messages listed.
 */
export function usePlanState(input: { scopeKey: string; messages: readonly ChatMessage[]; detail: ChatSessionDetail | undefined; dismissedInputRequestIds: ReadonlySet<string> }) {
  const { scopeKey, messages, detail, dismissedInputRequestIds } = input;
  const [memory, setMemory] = useState<PlanMemory>(() => memories.peek(scopeKey) ?? EMPTY_MEMORY);
  const remember = useCallback(
    (change: (current: PlanMemory) => PlanMemory) => {
      setMemory((current) => {
        const next = change(current);
        memories.set(scopeKey, next);
        return next;
      });
    },
    [scopeKey],
  );
  const markSubmitted = useCallback((keys: readonly string[]) => remember((current) => ({ ...current, submittedKeys: new Set([...current.submittedKeys, ...keys]) })), [remember]);
  const markInterrupted = useCallback((planId: string) => remember((current) => ({ ...current, interrupted: new Set([...current.interrupted, planId]) })), [remember]);
  // Channel sessions never show plan questions or approvals.
  const channel = detail?.sourceType === 'channel';
  const currentPlan = detail?.currentPlan;
  const derived = useMemo(() => {
    const reconciled = reconcilePlanRevisions(messages);
    const state = derivePlanInteractionState(reconciled, { ...(currentPlan ? { currentPlan } : {}), submittedKeys: memory.submittedKeys });
    const terminal = terminalPlanStatuses(reconciled, state, memory.interrupted);
    const pending = channel ? undefined : pendingPlanApproval(reconciled, state);
    const active = channel ? undefined : state.active;
    return { reconciled, active, pending, terminal, docked: dockedPlan(active, pending, terminal) };
  }, [messages, currentPlan, memory, channel]);
  const listed = useMemo(() => listedPlanMessages(derived.reconciled, dismissedInputRequestIds), [derived.reconciled, dismissedInputRequestIds]);
  return { ...derived, listed, markSubmitted, markInterrupted };
}

import { useCallback, useMemo } from 'react';

import type { ChatMessage, ChatSessionDetail } from '../../../../chat';
import type { ChatCardsContextValue } from '../cards/ChatCardsContext';
import { PlanDock } from './PlanDock';
import { usePlanActions } from './usePlanActions';
import { useToolApprovals } from './useToolApprovals';

/**
 * What the chat panel needs of a session's approvals and plans: the card handlers and states, the
 * messages the log lists, and the plan card docked in the composer's place.
 */
export function usePlanPanel(input: {
  workspaceUuid: string | undefined;
  sessionUuid: string;
  messages: readonly ChatMessage[];
  detail: ChatSessionDetail | undefined;
  canAct: boolean;
  mutate: (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void;
  onDetail: (detail: ChatSessionDetail) => void;
}) {
  const approvals = useToolApprovals(input);
  const plans = usePlanActions(input);
  const { cards, docked, terminal } = plans;
  const { canAct } = input;
  // Without the right to act, the cards show their state but offer no action.
  const withPlanCards = useCallback(
    (base: ChatCardsContextValue): ChatCardsContextValue => {
      if (canAct) return { ...base, plan: cards };
      const { onApprovalAction: _withheld, ...rest } = base;
      return { ...rest, plan: cards };
    },
    [cards, canAct],
  );
  const dock = useMemo(() => (docked ? <PlanDock docked={docked} /> : null), [docked]);
  // A plan that ends resets the composer's plan mode.
  const planModeResetKey = useMemo(
    () =>
      Object.entries(terminal)
        .map(([planId, status]) => `${planId}=${status}`)
        .sort()
        .join(','),
    [terminal],
  );
  return {
    approvalActionStates: approvals.approvalActionStates,
    onApprovalAction: approvals.onApprovalAction,
    withPlanCards,
    listed: plans.listed,
    docked,
    dock,
    planModeResetKey,
  };
}

import { useCallback, useMemo } from 'react';

import type { ChatMessage, ChatSessionDetail } from '../../../../chat';
import { usePermissions } from '../../../../permissions/usePermissions';
import { mayActOnSession } from '../../model/plan/actionPermission';
import type { ChatCardsContextValue } from '../cards/ChatCardsContext';
import { PlanDock } from './PlanDock';
import { usePlanActions } from './usePlanActions';
import { usePlanDemo } from './usePlanDemo';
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
  /** Whether changes are allowed at all here (mutations on, not the demonstration). */
  canAct: boolean;
  /** The page without a session: plans are a local demonstration. */
  demo: boolean;
  sourceType: string | undefined;
  shared: boolean;
  currentAuthorId: string;
  mutate: (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void;
  onDetail: (detail: ChatSessionDetail) => void;
}) {
  const permissions = usePermissions();
  const canAct =
    input.canAct &&
    mayActOnSession({ sourceType: input.sourceType, shared: input.shared, isAdmin: permissions.isWorkspaceAdmin(), currentAuthorId: input.currentAuthorId, messages: input.messages });
  const approvals = useToolApprovals(input);
  const plans = usePlanActions({ ...input, canAct });
  const demo = usePlanDemo({ enabled: input.demo, currentAuthorId: input.currentAuthorId, mutate: input.mutate });
  const demoCards = demo.cards;
  const { cards, docked, terminal } = plans;
  // Without the right to act, the cards show their state but offer no action.
  const withPlanCards = useCallback(
    (base: ChatCardsContextValue): ChatCardsContextValue => {
      if (demoCards) return { ...base, plan: demoCards };
      if (canAct) return { ...base, plan: cards };
      const { onApprovalAction: _withheld, ...rest } = base;
      return { ...rest, plan: cards };
    },
    [cards, canAct, demoCards],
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
    listed: input.demo ? input.messages : plans.listed,
    takeDemoSend: demo.take,
    docked,
    dock,
    planModeResetKey,
  };
}

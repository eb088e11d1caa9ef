import { useEffect, useMemo, useState } from 'react';

import {
  answerPlanDemoInput,
  decidePlanDemo,
  PLAN_DEMO_REVEAL_DELAYS_MS,
  planDemoDocument,
  planDemoStepAction,
  revealPlanDemo,
  startPlanDemo,
  type AgentRenderNode,
  type PlanDemoState,
} from '../../../../../chat';
import { useLocale } from '../../../../../i18n';
import { AgentRenderCard } from '../AgentRenderCard';
import { ChatCardsProvider, type ChatCardsContextValue } from '../ChatCardsContext';

/** The plan demonstration, played from local state only. */
export function PlanDemoPane() {
  const { t } = useLocale('chat');
  const [state, setState] = useState<PlanDemoState>(() => startPlanDemo(Date.now()));
  useEffect(() => {
    if (state.phase !== 'collected' && state.phase !== 'planShown') return;
    const [first, second] = PLAN_DEMO_REVEAL_DELAYS_MS;
    const delay = state.phase === 'collected' ? first : second - first;
    const timer = setTimeout(() => setState(revealPlanDemo), delay);
    return () => clearTimeout(timer);
  }, [state.phase]);
  const value = useMemo<ChatCardsContextValue>(
    () => ({
      plan: {
        onPlanInputResponse: (_requestId, answers) => setState((current) => answerPlanDemoInput(current, answers)),
        onPlanApprovalAction: (_planId, _revision, action, text) => setState((current) => decidePlanDemo(current, action, text)),
        onPlanStepAction: (_step, action) => setState((current) => planDemoStepAction(current, action)),
      },
    }),
    [],
  );
  const document = planDemoDocument(state, t);
  return (
    <ChatCardsProvider value={value}>
      <div data-testid="plan-demo" data-phase={state.phase}>
        {document.nodes.map((node, index) => (
          <AgentRenderCard key={`${index}-${(node as AgentRenderNode).spec.root}`} node={node as AgentRenderNode} />
        ))}
      </div>
    </ChatCardsProvider>
  );
}

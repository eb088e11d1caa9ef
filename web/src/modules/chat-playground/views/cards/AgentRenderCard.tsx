import { useMemo } from 'react';

import type { AgentRenderNode } from '../../../../chat';
import { PlanApprovalCard } from '../plan/PlanApprovalCard';
import { PlanCard } from '../plan/PlanCard';
import { PlanFinalCard } from '../plan/PlanFinalCard';
import { PlanInputCard } from '../plan/PlanInputCard';
import { PlanInputStateCard } from '../plan/PlanInputStateCard';
import { PlanInteractionCard } from '../plan/PlanInteractionCard';
import { PlanStatusCard } from '../plan/PlanStatusCard';
import { PlanStepCard } from '../plan/PlanStepCard';
import { readCardSpec } from './readCardSpec';
import { RuntimeResultCard } from './RuntimeResultCard';
import './cards.css';

/** Draws the plan card or result card of an "agent_render" node; nothing when its `spec` field names neither. */
export function AgentRenderCard({ node }: { node: AgentRenderNode }) {
  const card = useMemo(() => readCardSpec(node.spec), [node.spec]);
  if (!card) return null;
  switch (card.type) {
    case 'hidden':
      return null;
    case 'AgentPlanCard':
      return <PlanCard plan={card.plan} />;
    case 'AgentPlanApprovalCard':
      return <PlanApprovalCard plan={card.plan} />;
    case 'AgentPlanFinalCard':
      return <PlanFinalCard plan={card.plan} {...(card.presentation ? { presentation: card.presentation } : {})} />;
    case 'AgentPlanStatusCard':
      return <PlanStatusCard plan={card.plan} />;
    case 'AgentPlanInteractionCard':
      return <PlanInteractionCard interaction={card.interaction} suppressTitle={card.suppressTitle} />;
    case 'AgentPlanInputCard':
      return <PlanInputCard request={card.request} />;
    case 'AgentPlanInputStateCard':
      return <PlanInputStateCard inputState={card.inputState} />;
    case 'AgentPlanStepCard':
      return <PlanStepCard step={card.step} />;
    case 'AgentRuntimeResultCard':
      return <RuntimeResultCard result={card.result} canContinueFromStream={card.canContinueFromStream} />;
  }
}

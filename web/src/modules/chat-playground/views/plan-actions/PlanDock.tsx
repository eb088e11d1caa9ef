import { useMemo } from 'react';

import { singleElementNode } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import type { DockedPlan } from '../../model/plan/planActionRules';
import { AgentRenderCard } from '../cards/AgentRenderCard';
import './planDock.css';

/** The open plan question, or the plan waiting for approval, docked where the composer stands. */
export function PlanDock({ docked }: { docked: DockedPlan }) {
  const { t } = useLocale('chat');
  const node = useMemo(
    () =>
      docked.kind === 'interaction'
        ? singleElementNode('docked_interaction', 'AgentPlanInteractionCard', { interaction: docked.interaction })
        : singleElementNode('docked_approval', 'AgentPlanFinalCard', { plan: docked.approval.event, presentation: 'actions_only' }),
    [docked],
  );
  return (
    <div className="chat-plan-dock" role="region" aria-label={t('chatPlan.planDockLabel')} data-kind={docked.kind}>
      <AgentRenderCard node={node} />
    </div>
  );
}

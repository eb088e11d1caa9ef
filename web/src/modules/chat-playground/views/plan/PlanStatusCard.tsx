import { useLocale } from '../../../../i18n';
import { Badge } from '../../../../ui';
import { runtimeEventStatus } from '../../model/plan/planLabels';
import type { PlanRuntimeEventPayload } from '../../model/plan/planSchemas';
import { PlanMarkdown } from './PlanMarkdown';
import { PlanSteps } from './PlanSteps';
import { usePlanCards } from './usePlanCards';

/** Where a plan stands: approved, blocked, in progress, interrupted or completed, with its steps. */
export function PlanStatusCard({ plan }: { plan: PlanRuntimeEventPayload }) {
  const { t } = useLocale('chat');
  const { terminalPlanStatusById } = usePlanCards();
  const status = runtimeEventStatus(plan, terminalPlanStatusById);
  const completedContent = plan.event_type === 'plan_completed' ? plan.content : undefined;
  const summary = completedContent !== undefined ? (plan.summary !== completedContent ? plan.summary : undefined) : (plan.summary ?? plan.content ?? plan.reason);
  const title = t(`planRuntimeEvent.${plan.event_type}`);
  return (
    <section className={`chat-plan-status chat-plan-status--${status}`} aria-label={title}>
      <header className="chat-plan-card__header">
        <h3 className="chat-plan-card__title">{title}</h3>
        <Badge tone={status === 'completed' || status === 'approved' ? 'success' : status === 'blocked' || status === 'rejected' ? 'danger' : 'default'}>
          {t(`planStatus.${status}`)}
        </Badge>
      </header>
      {summary ? <p className="chat-plan-card__summary">{summary}</p> : null}
      {completedContent !== undefined ? <PlanMarkdown text={completedContent} /> : null}
      <PlanSteps steps={plan.steps} />
    </section>
  );
}

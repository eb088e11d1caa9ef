import { useLocale } from '../../../../i18n';
import { Badge, Button } from '../../../../ui';
import { isPlanTerminal, STEP_ACTION_ORDER } from '../../model/plan/planLabels';
import type { PlanStepPayload } from '../../model/plan/planSchemas';
import { usePlanCards } from './usePlanCards';

export function planStepKey(step: Pick<PlanStepPayload, 'plan_id' | 'revision' | 'section_id' | 'item_id'>): string {
  return [step.plan_id, step.revision, step.section_id, step.item_id].join(':');
}

/** One step of a running plan, asking whether to go on. */
export function PlanStepCard({ step }: { step: PlanStepPayload }) {
  const { t } = useLocale('chat');
  const context = usePlanCards();
  const submitting = context.planStepActionStates?.[planStepKey(step)];
  const disabled = submitting !== undefined || isPlanTerminal(step.plan_id, context.terminalPlanStatusById) || !context.onPlanStepAction;
  const actions = STEP_ACTION_ORDER.filter((action) => step.allowed_actions.includes(action));
  const title = step.title ?? t('planStepTitle');
  return (
    <section className={`chat-plan-step chat-plan-step--${step.status}`} aria-label={title}>
      <header className="chat-plan-card__header">
        <h3 className="chat-plan-card__title">{title}</h3>
        <span className="chat-plan-card__progress">{t('planStepProgressLabel', { current: step.step_index, total: step.total_steps })}</span>
        <Badge tone={step.status === 'completed' ? 'success' : step.status === 'blocked' ? 'danger' : 'default'}>{t(`planStepStatus.${step.status}`)}</Badge>
      </header>
      {step.text ? <p className="chat-plan-card__summary">{step.text}</p> : null}
      {step.message ? <p className="chat-plan-card__update">{step.message}</p> : null}
      {actions.length > 0 ? (
        <div className="chat-plan-actions">
          {actions.map((action) => (
            <Button
              key={action}
              size="sm"
              variant={action === 'continue' || action === 'resume' ? 'primary' : 'secondary'}
              disabled={disabled}
              onClick={() => context.onPlanStepAction?.(step, action)}
            >
              {submitting === action ? t('planActionSubmitting') : t(`planStepAction.${action}`)}
            </Button>
          ))}
        </div>
      ) : null}
    </section>
  );
}

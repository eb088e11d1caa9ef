import { useId, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Badge, Button } from '../../../../ui';
import type { PlanApprovalDraft } from '../../model/plan/planDrafts';
import { isPlanTerminal, runtimeEventStatus } from '../../model/plan/planLabels';
import type { PlanRuntimeEventPayload } from '../../model/plan/planSchemas';
import { PlanParagraphs } from './PlanText';
import { PlanSteps } from './PlanSteps';
import { usePlanCards } from './usePlanCards';

const CHOICES = ['approve', 'reject', 'revise', 'interrupt'] as const;
const DEFAULT_DRAFT: PlanApprovalDraft = { selectedAction: 'approve', comment: '' };

/** The final plan with the runtime's four decisions; the choice and note are kept as a draft. */
export function PlanFinalCard({ plan, presentation }: { plan: PlanRuntimeEventPayload; presentation?: string }) {
  const { t } = useLocale('chat');
  const context = usePlanCards();
  const name = useId();
  const draftKey = `${context.planDraftScopeKey ?? ''}:${plan.plan_id ?? ''}`;
  const [localDraft, setLocalDraft] = useState<PlanApprovalDraft>(DEFAULT_DRAFT);
  const draft = context.planApprovalDrafts?.[draftKey] ?? localDraft;
  const setDraft = (next: PlanApprovalDraft) => {
    setLocalDraft(next);
    if (plan.plan_id) context.onPlanApprovalDraftChange?.(plan.plan_id, next);
  };
  const revision = plan.plan_revision ?? 1;
  const submitting = context.planApprovalActionStates?.[`${plan.plan_id ?? 'plan'}:${revision}`];
  const terminal = isPlanTerminal(plan.plan_id, context.terminalPlanStatusById);
  const enabled =
    plan.plan_id !== undefined &&
    context.onPlanApprovalAction !== undefined &&
    submitting === undefined &&
    !terminal &&
    (draft.selectedAction === 'approve' || draft.comment.trim() !== '');
  const submit = () => {
    if (!enabled || !plan.plan_id) return;
    const comment = draft.selectedAction === 'approve' ? undefined : draft.comment.trim();
    context.onPlanApprovalAction?.(plan.plan_id, revision, draft.selectedAction, comment);
  };
  const actionsOnly = presentation === 'actions_only';
  const title = plan.title ?? t('planApprovalQuestion');
  return (
    <section className="chat-plan-final" aria-label={title}>
      {actionsOnly ? null : (
        <>
          <header className="chat-plan-card__header">
            <h3 className="chat-plan-card__title">{title}</h3>
            <Badge>{t(`planStatus.${runtimeEventStatus(plan, context.terminalPlanStatusById)}`)}</Badge>
          </header>
          {plan.summary ? <p className="chat-plan-card__summary">{plan.summary}</p> : null}
          {plan.content ? <PlanParagraphs text={plan.content} className="chat-plan-card__content" /> : null}
          <PlanSteps steps={plan.steps} />
        </>
      )}
      <div role="radiogroup" aria-label={title} className="chat-plan-options">
        {CHOICES.map((choice, index) => (
          <label key={choice} className="chat-plan-option">
            <input
              type="radio"
              name={name}
              checked={draft.selectedAction === choice}
              disabled={terminal || submitting !== undefined}
              onChange={() => setDraft({ ...draft, selectedAction: choice })}
            />
            <span className="chat-plan-option__number">{index + 1}.</span> {t(`planRuntimeAction.${choice}`)}
          </label>
        ))}
      </div>
      {draft.selectedAction !== 'approve' ? (
        <label className="chat-plan-field">
          <span className="chat-plan-field__label">{t('planFreeformInputLabel')}</span>
          <textarea
            className="chat-plan-textarea"
            rows={2}
            value={draft.comment}
            disabled={terminal || submitting !== undefined}
            placeholder={t('planRejectPlaceholder')}
            onChange={(event) => setDraft({ ...draft, comment: event.target.value })}
          />
        </label>
      ) : null}
      <div className="chat-plan-actions">
        <Button size="sm" disabled={!enabled} onClick={submit}>
          {submitting === draft.selectedAction ? t('planActionSubmitting') : t(`planRuntimeAction.${draft.selectedAction}`)}
        </Button>
      </div>
    </section>
  );
}

import { useId, useRef, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button } from '../../../../ui';
import { isPlanTerminal } from '../../model/plan/planLabels';
import type { PlanPayload } from '../../model/plan/planSchemas';
import { AutoGrowTextarea } from './AutoGrowTextarea';
import { usePlanCards } from './usePlanCards';

/** The question "implement this plan?" for a draft plan awaiting approval. */
export function PlanApprovalCard({ plan }: { plan: PlanPayload }) {
  const { t } = useLocale('chat');
  const context = usePlanCards();
  const [mode, setMode] = useState<'approve' | 'reject'>('approve');
  const [text, setText] = useState('');
  const textRef = useRef<HTMLTextAreaElement>(null);
  const name = useId();
  if (plan.approval.status !== 'pending' || plan.status !== 'draft') return null;
  const key = `${plan.plan_id}:${plan.revision}`;
  const submitting = context.planApprovalActionStates?.[key];
  const disabled = !context.onPlanApprovalAction || submitting !== undefined || isPlanTerminal(plan.plan_id, context.terminalPlanStatusById);
  const chooseReject = () => {
    setMode('reject');
    requestAnimationFrame(() => textRef.current?.focus());
  };
  const submit = () => {
    if (disabled || (mode === 'reject' && !text.trim())) return;
    context.onPlanApprovalAction?.(plan.plan_id, plan.revision, mode, mode === 'reject' ? text.trim() : undefined, {
      ...(plan.run_id ? { runId: plan.run_id } : {}),
      ...(plan.seq !== undefined ? { seq: plan.seq + 1 } : {}),
    });
  };
  return (
    <section className="chat-plan-approval" aria-label={t('planApprovalQuestion')}>
      <h3 className="chat-plan-card__title">{t('planApprovalQuestion')}</h3>
      <div role="radiogroup" aria-label={t('planApprovalQuestion')} className="chat-plan-options">
        <label className="chat-plan-option">
          <input type="radio" name={name} checked={mode === 'approve'} disabled={disabled} onChange={() => setMode('approve')} />
          <span className="chat-plan-option__number">1.</span> {t('planApprovalApproveOption')}
        </label>
        {mode === 'reject' ? (
          <div className="chat-plan-option chat-plan-option--text">
            <span className="chat-plan-option__number">2.</span>
            <AutoGrowTextarea
              ref={textRef}
              value={text}
              disabled={disabled}
              placeholder={t('planRejectPlaceholder')}
              aria-label={t('planApprovalAdjustOption')}
              onChange={(event) => setText(event.target.value)}
              onSubmitKey={submit}
            />
          </div>
        ) : (
          <label className="chat-plan-option">
            <input type="radio" name={name} checked={false} disabled={disabled} onChange={chooseReject} />
            <span className="chat-plan-option__number">2.</span> {t('planApprovalAdjustOption')}
          </label>
        )}
      </div>
      <div className="chat-plan-actions">
        {mode === 'approve' ? (
          <Button variant="secondary" size="sm" disabled={disabled} onClick={chooseReject}>
            {t('planRejectAction')}
          </Button>
        ) : null}
        <Button size="sm" disabled={disabled || (mode === 'reject' && !text.trim())} onClick={submit}>
          {submitting !== undefined ? t('planActionSubmitting') : mode === 'reject' ? t('planRejectSubmitAction') : t('planApproveAction')}
        </Button>
      </div>
    </section>
  );
}

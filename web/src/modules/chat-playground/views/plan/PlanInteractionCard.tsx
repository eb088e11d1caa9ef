import { ChevronLeft, ChevronRight, LogOut } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

import { planInteractionKey } from '../../../../chat';
import { useLocale } from '../../../../i18n';
import { AlertDialog, Button } from '../../../../ui';
import type { PlanInteractionDraft } from '../../model/plan/planDrafts';
import { clampStep, initialInteractionDraft, interactionAnswers, interactionDraftKey, isFieldIncomplete } from '../../model/plan/planInteractionForm';
import { defaultActionLabelKey, isPlanTerminal } from '../../model/plan/planLabels';
import type { PlanInteractionPayload } from '../../model/plan/planSchemas';
import { PlanInteractionField } from './PlanInteractionField';
import { usePlanCards } from './usePlanCards';

/** The plan's questions to the user, one field per step, then the schema's actions. */
export function PlanInteractionCard({ interaction, suppressTitle = false }: { interaction: PlanInteractionPayload; suppressTitle?: boolean }) {
  const { t } = useLocale('chat');
  const context = usePlanCards();
  const schema = interaction.interaction_schema;
  const draftKey = interactionDraftKey(context.planDraftScopeKey, interaction);
  const [local, setLocal] = useState<{ key: string; draft: PlanInteractionDraft }>(() => ({ key: draftKey, draft: initialInteractionDraft(interaction) }));
  const [exitOpen, setExitOpen] = useState<string | undefined>(undefined);
  const titleRef = useRef<HTMLHeadingElement>(null);
  const moved = useRef(false);
  const draft = context.planInteractionDrafts?.[draftKey] ?? (local.key === draftKey ? local.draft : initialInteractionDraft(interaction));
  // Updates chain on the latest draft: a choice and the step it moves to may land in one render.
  const update = (updater: (draft: PlanInteractionDraft) => PlanInteractionDraft) => {
    setLocal((previous) => ({ key: draftKey, draft: updater(previous.key === draftKey ? previous.draft : draft) }));
    context.onPlanInteractionDraftChange?.(interaction, (current) => updater(current ?? draft));
  };
  const step = clampStep(draft, interaction);
  const field = schema.fields[step];
  const last = step === schema.fields.length - 1;

  useEffect(() => {
    if (!moved.current) return;
    moved.current = false;
    const frame = requestAnimationFrame(() => titleRef.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, [step]);

  if (!field) return null;
  const goTo = (index: number) => {
    moved.current = true;
    update((current) => ({ ...current, currentStepIndex: Math.max(0, Math.min(index, schema.fields.length - 1)) }));
  };
  const interactionState = context.planInteractionActionStates?.[planInteractionKey(interaction.plan_id, schema.schema_id)];
  const approvalState = context.planApprovalActionStates?.[`${interaction.plan_id}:${interaction.plan_revision}`];
  const terminal = isPlanTerminal(interaction.plan_id, context.terminalPlanStatusById);
  const anyIncomplete = schema.fields.some((candidate) => isFieldIncomplete(candidate, draft));
  const actionsDisabled = interactionState !== undefined || approvalState !== undefined || anyIncomplete || terminal || !context.onPlanInteractionAction;
  const actions = last ? schema.actions : schema.actions.filter((action) => action.id === 'skip');
  const stepIncomplete = isFieldIncomplete(field, draft);
  const labelOf = (label: string) => {
    const key = defaultActionLabelKey(label);
    return key ? t(key) : label;
  };

  return (
    <section className="chat-plan-interaction" aria-label={schema.title}>
      {suppressTitle ? null : (
        <header className="chat-plan-interaction__header">
          <h3 className="chat-plan-card__title">{schema.title}</h3>
          {schema.description ? <p className="chat-plan-card__summary">{schema.description}</p> : null}
        </header>
      )}
      <div className="chat-plan-interaction__step-header">
        <h4 className="chat-plan-interaction__field-title" ref={titleRef} tabIndex={-1}>
          {field.label}
        </h4>
        <div className="chat-plan-interaction__nav">
          <Button variant="ghost" size="sm" iconOnly aria-label={t('planPreviousQuestionAction')} title={t('planPreviousQuestionAction')} disabled={step === 0} onClick={() => goTo(step - 1)}>
            <ChevronLeft aria-hidden="true" />
          </Button>
          <span className="chat-plan-card__progress">{t('planInputStepLabel', { current: step + 1, total: schema.fields.length })}</span>
          <Button variant="ghost" size="sm" iconOnly aria-label={t('planNextQuestionAction')} title={t('planNextQuestionAction')} disabled={last || stepIncomplete} onClick={() => goTo(step + 1)}>
            <ChevronRight aria-hidden="true" />
          </Button>
          {context.onPlanApprovalAction ? (
            <Button variant="ghost" size="sm" iconOnly aria-label={t('planInteractionExitAction')} title={t('planInteractionExitAction')} disabled={terminal} onClick={() => setExitOpen(draftKey)}>
              <LogOut aria-hidden="true" />
            </Button>
          ) : null}
        </div>
      </div>
      {field.description ? <p className="chat-plan-interaction__field-description">{field.description}</p> : null}
      <PlanInteractionField
        key={field.id}
        field={field}
        draft={draft}
        disabled={terminal || interactionState !== undefined}
        onChange={update}
        onAdvance={() => {
          if (!last) goTo(step + 1);
        }}
      />
      {actions.length > 0 ? (
        <div className="chat-plan-actions">
          {actions.map((action) => (
            <Button
              key={action.id}
              size="sm"
              variant={action.style === 'primary' ? 'primary' : 'ghost'}
              disabled={actionsDisabled}
              onClick={() => context.onPlanInteractionAction?.(interaction, action, interactionAnswers(interaction, draft))}
            >
              {interactionState === action.id ? t('planActionSubmitting') : labelOf(action.label)}
            </Button>
          ))}
        </div>
      ) : null}
      <AlertDialog
        open={exitOpen === draftKey}
        variant="default"
        title={t('planInteractionExitTitle')}
        description={t('planInteractionExitDescription')}
        confirmText={t('planInteractionExitAction')}
        cancelText={t('planInteractionExitCancelAction')}
        onCancel={() => setExitOpen(undefined)}
        onConfirm={() => {
          setExitOpen(undefined);
          context.onPlanApprovalAction?.(interaction.plan_id, interaction.plan_revision, 'interrupt');
        }}
      />
    </section>
  );
}

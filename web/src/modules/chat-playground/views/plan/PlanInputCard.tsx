import { Info } from 'lucide-react';
import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Tooltip } from '../../../../ui';
import { isPlanTerminal } from '../../model/plan/planLabels';
import type { PlanInputAnswer, PlanInputRequestPayload } from '../../model/plan/planSchemas';
import { AutoGrowTextarea } from './AutoGrowTextarea';
import { PlanOptionButton } from './PlanOptionButton';
import { usePlanCards } from './usePlanCards';

type Question = PlanInputRequestPayload['questions'][number];
type Selection = { kind: 'option'; optionId: string } | { kind: 'text'; text: string };

function initialSelection(question: Question, answers: readonly PlanInputAnswer[]): Selection {
  const earlier = answers.find((answer) => answer.question_id === question.id);
  if (earlier && 'text' in earlier) return { kind: 'text', text: earlier.text };
  if (earlier && 'option_id' in earlier) return { kind: 'option', optionId: earlier.option_id };
  return { kind: 'option', optionId: question.recommended_option_id ?? (question.options[0] as Question['options'][number]).id };
}

function QuestionForm({ request, answers, onAnswer, disabled, submitting }: {
  request: PlanInputRequestPayload;
  answers: readonly PlanInputAnswer[];
  onAnswer: (answer: PlanInputAnswer) => void;
  disabled: boolean;
  submitting: boolean;
}) {
  const { t } = useLocale('chat');
  const question = request.questions[0] as Question;
  const [selection, setSelection] = useState<Selection>(() => initialSelection(question, answers));
  const [freeOpen, setFreeOpen] = useState(selection.kind === 'text');
  const text = selection.kind === 'text' ? selection.text : '';
  const answerSelection = () => {
    if (selection.kind === 'option') onAnswer({ question_id: question.id, option_id: selection.optionId });
    else if (selection.text.trim()) onAnswer({ question_id: question.id, text: selection.text.trim() });
  };
  const ignore = () => {
    const direct = question.options.find((option) => option.id === 'execute_directly');
    if (direct) onAnswer({ question_id: question.id, option_id: direct.id });
    else onAnswer({ question_id: question.id, text: t('planIgnoreAnswerText') });
  };
  const ready = selection.kind === 'option' || selection.text.trim() !== '';
  return (
    <>
      <h3 className="chat-plan-card__title">{question.header}</h3>
      <p className="chat-plan-card__summary">{question.question}</p>
      <ol className="chat-plan-input__options">
        {question.options.map((option, index) => {
          const selected = selection.kind === 'option' && selection.optionId === option.id;
          return (
            <li key={option.id} className="chat-plan-input__option-row">
              <PlanOptionButton
                index={index}
                selected={selected}
                disabled={disabled}
                onClick={() => {
                  setSelection({ kind: 'option', optionId: option.id });
                  onAnswer({ question_id: question.id, option_id: option.id });
                }}
              >
                {option.label}
                {option.id === question.recommended_option_id ? ` (${t('planRecommendedLabel')})` : ''}
              </PlanOptionButton>
              <Tooltip content={option.description}>
                <button type="button" className="chat-plan-input__info" aria-label={option.description}>
                  <Info aria-hidden="true" />
                </button>
              </Tooltip>
            </li>
          );
        })}
        <li className="chat-plan-input__option-row">
          <span className="chat-plan-option__number">{question.options.length + 1}.</span>
          {freeOpen ? (
            <AutoGrowTextarea
              autoFocus
              value={text}
              disabled={disabled}
              placeholder={t('planFreeformPlaceholder')}
              aria-label={t('planFreeformTrigger')}
              onChange={(event) => setSelection({ kind: 'text', text: event.target.value })}
              onBlur={() => {
                if (!text.trim()) {
                  setFreeOpen(false);
                  setSelection(initialSelection(question, []));
                }
              }}
              onSubmitKey={answerSelection}
            />
          ) : (
            <button type="button" className="chat-plan-input__option" disabled={disabled} onClick={() => { setFreeOpen(true); setSelection({ kind: 'text', text: '' }); }}>
              {t('planFreeformTrigger')}
            </button>
          )}
        </li>
      </ol>
      <div className="chat-plan-actions">
        <Button variant="ghost" size="sm" disabled={disabled} onClick={ignore}>
          {t('planIgnoreAction')}
        </Button>
        <Button size="sm" disabled={disabled || !ready} onClick={answerSelection}>
          {submitting ? t('planActionSubmitting') : t('planContinueAction')}
        </Button>
      </div>
    </>
  );
}

/** One question put before a plan is drawn up; the last answer sends every answer collected. */
export function PlanInputCard({ request }: { request: PlanInputRequestPayload }) {
  const context = usePlanCards();
  const [state, setState] = useState<{ requestId: string; answers: PlanInputAnswer[] }>({ requestId: request.request_id, answers: [] });
  const answers = state.requestId === request.request_id ? state.answers : [];
  const submitting = context.planInputActionStates?.[request.request_id] !== undefined;
  const disabled = submitting || isPlanTerminal(request.plan_id, context.terminalPlanStatusById) || !context.onPlanInputResponse;
  const onAnswer = (answer: PlanInputAnswer) => {
    if (disabled) return;
    const next = [...answers.filter((earlier) => earlier.question_id !== answer.question_id), answer];
    setState({ requestId: request.request_id, answers: next });
    context.onPlanInputResponse?.(request.request_id, next, {
      ...(request.plan_id ? { planId: request.plan_id } : {}),
      ...(request.revision !== undefined ? { revision: request.revision } : {}),
      runId: request.run_id,
      seq: request.seq + 1,
    });
  };
  return (
    <section className="chat-plan-input" aria-label={request.questions[0]?.header}>
      <QuestionForm key={request.request_id} request={request} answers={answers} onAnswer={onAnswer} disabled={disabled} submitting={submitting} />
    </section>
  );
}

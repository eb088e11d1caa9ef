import { useLocale } from '../../../../i18n';
import { Badge } from '../../../../ui';
import type { PlanInputStatePayload } from '../../model/plan/planSchemas';

/** The answers collected before a plan is drawn up. */
export function PlanInputStateCard({ inputState }: { inputState: PlanInputStatePayload }) {
  const { t } = useLocale('chat');
  const complete = inputState.status === 'complete';
  const title = complete ? t('planInputStateCompleteTitle') : t('planInputStateCollectingTitle');
  return (
    <section className="chat-plan-input-state" aria-label={title}>
      <header className="chat-plan-card__header">
        <h3 className="chat-plan-card__title">{title}</h3>
        <Badge tone={complete ? 'success' : 'default'}>{complete ? t('planInputStateCompleteStatus') : t('planInputStateCollectingStatus')}</Badge>
      </header>
      <p className="chat-plan-card__progress">
        {t('planInputStateProgressLabel', { answered: inputState.answered_question_ids.length, total: inputState.required_question_ids.length })}
      </p>
      <p className="chat-plan-card__summary">{complete ? t('planInputStateCompleteDescription') : t('planInputStateCollectingDescription')}</p>
      {inputState.decision_summary ? <p className="chat-plan-card__decision">{inputState.decision_summary}</p> : null}
    </section>
  );
}

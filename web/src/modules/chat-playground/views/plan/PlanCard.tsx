import { useLocale } from '../../../../i18n';
import { Badge } from '../../../../ui';
import type { PlanPayload } from '../../model/plan/planSchemas';
import './plan.css';

/** A plan's overview: sections and their items with status, and its assumptions. No actions. */
export function PlanCard({ plan }: { plan: PlanPayload }) {
  const { t } = useLocale('chat');
  return (
    <section className="chat-plan-card" aria-label={plan.title}>
      <header className="chat-plan-card__header">
        <h3 className="chat-plan-card__title">{plan.title}</h3>
        <Badge>{t(`planStatus.${plan.run_status ?? plan.status}`)}</Badge>
      </header>
      <p className="chat-plan-card__summary">{plan.summary}</p>
      {plan.update_message ? <p className="chat-plan-card__update">{plan.update_message}</p> : null}
      {plan.sections.map((section) => (
        <section key={section.id} className="chat-plan-card__section">
          <h4>{section.title}</h4>
          <ol className="chat-plan-card__items">
            {section.items.map((item) => (
              <li key={item.id} className={item.status ? `chat-plan-card__item chat-plan-card__item--${item.status}` : 'chat-plan-card__item'}>
                <span className="chat-plan-card__item-text">{item.text}</span>
                {item.status ? <Badge tone={item.status === 'completed' ? 'success' : item.status === 'blocked' ? 'danger' : 'default'}>{t(`planItemStatus.${item.status}`)}</Badge> : null}
                {item.message ? <span className="chat-plan-card__item-message">{item.message}</span> : null}
              </li>
            ))}
          </ol>
        </section>
      ))}
      {plan.assumptions.length > 0 ? (
        <section className="chat-plan-card__section">
          <h4>{t('planAssumptionsLabel')}</h4>
          <ul>
            {plan.assumptions.map((assumption, index) => (
              <li key={index}>{assumption}</li>
            ))}
          </ul>
        </section>
      ) : null}
    </section>
  );
}

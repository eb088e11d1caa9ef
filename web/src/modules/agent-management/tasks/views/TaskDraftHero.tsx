import type { TaskDraftEmptyState } from './taskDraftEmptyState';
import './taskDraftHero.css';

/** What a new task's empty chat offers before its first message: a title and three hints. */
export function TaskDraftHero({ state }: { state: TaskDraftEmptyState }) {
  return (
    <div className="agent-task-draft-hero">
      <h2 className="agent-task-draft-hero__title">{state.title}</h2>
      <ul className="agent-task-draft-hero__cards">
        {state.cards.map((card) => (
          <li key={card.icon} className="agent-task-draft-hero__card">
            <span className={`agent-task-draft-hero__icon ${card.icon}`} aria-hidden="true" />
            <span className="agent-task-draft-hero__card-title">{card.title}</span>
            <span className="agent-task-draft-hero__card-description">{card.description}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

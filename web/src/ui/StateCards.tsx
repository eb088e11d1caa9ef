import type { ReactNode } from 'react';

import { cx } from './cx';
import { LoadingSpinner } from './LoadingSpinner';

export function ErrorStateCard({
  title,
  description,
  eyebrow,
  action,
}: {
  title: ReactNode;
  description?: ReactNode;
  eyebrow?: ReactNode;
  action?: ReactNode;
}) {
  return (
    <section className="ui-state-card ui-state-card--error" role="alert">
      {eyebrow && <p className="ui-state-card__eyebrow">{eyebrow}</p>}
      <h2 className="ui-state-card__title">{title}</h2>
      {description && <p className="ui-state-card__description">{description}</p>}
      {action && <div className="ui-state-card__action">{action}</div>}
    </section>
  );
}

export function LoadingStateCard({ title, description }: { title: ReactNode; description?: ReactNode }) {
  return (
    <section className="ui-state-card ui-state-card--loading" aria-busy="true">
      <LoadingSpinner size="sm" className="ui-state-card__mark" />
      <h2 className="ui-state-card__title">{title}</h2>
      {description && <p className="ui-state-card__description">{description}</p>}
    </section>
  );
}

export function StateEmpty({
  title,
  description,
  icon,
  action,
  variant = 'list',
  className,
}: {
  title: ReactNode;
  description?: ReactNode;
  icon?: ReactNode;
  action?: ReactNode;
  variant?: 'list' | 'search' | 'section' | 'onboarding';
  className?: string;
}) {
  return (
    <div className={cx('ui-state-empty', `ui-state-empty--${variant}`, className)}>
      {icon && <div className="ui-state-empty__icon">{icon}</div>}
      <p className="ui-state-empty__title">{title}</p>
      {description && <p className="ui-state-empty__description">{description}</p>}
      {action && <div className="ui-state-empty__action">{action}</div>}
    </div>
  );
}

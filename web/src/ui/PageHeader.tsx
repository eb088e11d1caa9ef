import type { ReactNode } from 'react';

import { cx } from './cx';

export interface PageHeaderProps {
  title: ReactNode;
  titleAccessory?: ReactNode;
  description?: ReactNode;
  notice?: ReactNode;
  actions?: ReactNode;
  level?: number;
  embedded?: boolean;
  className?: string;
  copyClassName?: string;
  titleClassName?: string;
  descriptionClassName?: string;
  noticeClassName?: string;
  actionsClassName?: string;
}

export function PageHeader({
  title,
  titleAccessory,
  description,
  notice,
  actions,
  level = 1,
  embedded = false,
  ...classes
}: PageHeaderProps) {
  const Heading = level === 1 ? 'h1' : 'h2';
  return (
    <header className={cx('ui-page-header', embedded && 'ui-page-header--embedded', classes.className)}>
      <div className={cx('ui-page-header__copy', classes.copyClassName)}>
        <div className="ui-page-header__title-row">
          <Heading className={cx('ui-page-header__title', classes.titleClassName)}>{title}</Heading>
          {titleAccessory}
        </div>
        {description && <p className={cx('ui-page-header__description', classes.descriptionClassName)}>{description}</p>}
        {notice && <div className={cx('ui-page-header__notice', classes.noticeClassName)}>{notice}</div>}
      </div>
      {actions && <div className={cx('ui-page-header__actions', classes.actionsClassName)}>{actions}</div>}
    </header>
  );
}

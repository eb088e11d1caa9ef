import type { HTMLAttributes } from 'react';
import { useTranslation } from 'react-i18next';

import { cx } from './cx';

export interface LoadingSpinnerProps extends HTMLAttributes<HTMLSpanElement> {
  size?: 'sm' | 'md' | 'lg';
  overlay?: boolean;
}

export function LoadingSpinner({ size = 'md', overlay = false, className, ...props }: LoadingSpinnerProps) {
  const { t } = useTranslation('common');
  const spinner = (
    <span
      role="status"
      aria-label={t('storeFeedbackOptions.loading')}
      className={cx('ui-loading-spinner', `ui-loading-spinner--${size}`, !overlay && className)}
      {...(overlay ? {} : props)}
    />
  );
  if (!overlay) return spinner;
  return (
    <span className={cx('ui-loading-spinner__overlay', className)} {...props}>
      {spinner}
    </span>
  );
}

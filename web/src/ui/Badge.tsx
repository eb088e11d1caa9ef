import type { HTMLAttributes } from 'react';

import { cx } from './cx';

export type BadgeTone = 'default' | 'accent' | 'success' | 'warning' | 'danger';

export interface BadgeProps extends HTMLAttributes<HTMLSpanElement> {
  tone?: BadgeTone;
  variant?: 'default' | 'pill';
}

export function Badge({ tone = 'default', variant = 'default', className, ...props }: BadgeProps) {
  return <span className={cx('ui-badge', `ui-badge--${tone}`, `ui-badge--${variant}`, className)} {...props} />;
}

import { forwardRef, type HTMLAttributes } from 'react';

import { cx } from './cx';

export const HelpIcon = forwardRef<HTMLSpanElement, HTMLAttributes<HTMLSpanElement>>(function HelpIcon(
  { className, ...props },
  ref,
) {
  const labelled = Boolean(props['aria-label'] || props['aria-labelledby']);
  return (
    <span
      ref={ref}
      aria-hidden={labelled ? undefined : true}
      role={labelled ? 'img' : undefined}
      className={cx('ui-help-icon', className)}
      {...props}
    >
      ?
    </span>
  );
});

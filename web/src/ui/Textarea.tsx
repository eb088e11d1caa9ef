import { forwardRef, type TextareaHTMLAttributes } from 'react';

import { cx } from './cx';

export interface TextareaProps extends Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, 'rows'> {
  invalid?: boolean;
  rows?: number | 'auto';
}

export const Textarea = forwardRef<HTMLTextAreaElement, TextareaProps>(function Textarea(
  { invalid = false, rows = 4, className, ...props },
  ref,
) {
  return (
    <textarea
      ref={ref}
      rows={rows === 'auto' ? undefined : rows}
      aria-invalid={invalid || undefined}
      className={cx('ui-textarea', invalid && 'ui-textarea--invalid', className)}
      {...props}
    />
  );
});

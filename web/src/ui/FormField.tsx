import { Label } from 'radix-ui';
import { useId, type ReactNode } from 'react';

import { cx } from './cx';

export function FormField({
  label,
  hint,
  error,
  action,
  children,
  htmlFor,
  className,
}: {
  label?: ReactNode;
  hint?: ReactNode;
  error?: ReactNode;
  action?: ReactNode;
  children: ReactNode;
  htmlFor?: string;
  className?: string;
}) {
  const messageId = useId();
  return (
    <div className={cx('ui-form-field', error ? 'ui-form-field--invalid' : undefined, className)}>
      {(label || action) && (
        <div className="ui-form-field__label-row">
          {label && (
            <Label.Root className="ui-form-field__label" htmlFor={htmlFor}>
              {label}
            </Label.Root>
          )}
          {action && <div className="ui-form-field__action">{action}</div>}
        </div>
      )}
      <div className="ui-form-field__control">{children}</div>
      {error ? (
        <p id={messageId} className="ui-form-field__error" role="alert">
          {error}
        </p>
      ) : (
        hint && (
          <p id={messageId} className="ui-form-field__hint">
            {hint}
          </p>
        )
      )}
    </div>
  );
}

export function DependentOption({
  label,
  children,
  className,
}: {
  label: ReactNode;
  children: ReactNode;
  className?: string;
}) {
  return (
    <div className={cx('ui-dependent-option', className)}>
      <span className="ui-dependent-option__label">{label}</span>
      <div className="ui-dependent-option__control">{children}</div>
    </div>
  );
}

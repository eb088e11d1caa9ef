import { forwardRef, useId, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { cx } from './cx';
import { Glyph } from './Icons';
import { Input, type InputProps } from './Input';

export interface PasswordFieldProps extends Omit<InputProps, 'type' | 'suffix'> {
  showLabel?: string;
  hideLabel?: string;
}

export const PasswordField = forwardRef<HTMLInputElement, PasswordFieldProps>(function PasswordField(
  { showLabel, hideLabel, id, containerClassName, disabled, ...props },
  ref,
) {
  const { t } = useTranslation('design-system');
  const [visible, setVisible] = useState(false);
  const fallbackId = useId();
  const inputId = id ?? fallbackId;
  const label = visible ? (hideLabel ?? t('passwordField.hide')) : (showLabel ?? t('passwordField.show'));
  return (
    <Input
      ref={ref}
      id={inputId}
      type={visible ? 'text' : 'password'}
      disabled={disabled}
      containerClassName={cx('ui-password-field', containerClassName)}
      suffix={
        <button
          type="button"
          className="ui-password-field__toggle"
          aria-controls={inputId}
          aria-label={label}
          title={label}
          disabled={disabled}
          onClick={() => setVisible((current) => !current)}
        >
          <Glyph name={visible ? 'Open-Eyes' : 'Close-Eyes'} />
        </button>
      }
      {...props}
    />
  );
});

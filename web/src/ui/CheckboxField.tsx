import { Checkbox } from 'radix-ui';
import type { ReactNode } from 'react';

import { cx } from './cx';
import { Glyph } from './Icons';

export interface CheckboxFieldProps {
  checked: boolean;
  onCheckedChange: (checked: boolean) => void;
  label: ReactNode;
  ariaLabel?: string;
  disabled?: boolean;
  invalid?: boolean;
  className?: string;
  fieldClassName?: string;
}

export function CheckboxField({
  checked,
  onCheckedChange,
  label,
  ariaLabel,
  disabled,
  invalid = false,
  className,
  fieldClassName,
}: CheckboxFieldProps) {
  return (
    <label
      className={cx(
        'ui-checkbox-field',
        disabled && 'ui-checkbox-field--disabled',
        invalid && 'ui-checkbox-field--invalid',
        fieldClassName,
      )}
    >
      <Checkbox.Root
        className={cx('ui-checkbox-field__box', className)}
        checked={checked}
        disabled={disabled}
        aria-invalid={invalid || undefined}
        aria-label={ariaLabel ?? (typeof label === 'string' ? label : undefined)}
        onCheckedChange={(state) => onCheckedChange(state === true)}
      >
        <Checkbox.Indicator className="ui-checkbox-field__indicator">
          <Glyph name="Accept" />
        </Checkbox.Indicator>
      </Checkbox.Root>
      <span className="ui-checkbox-field__label">{label}</span>
    </label>
  );
}

import { RadioGroup as Primitive } from 'radix-ui';
import type { ReactNode } from 'react';

import { cx } from './cx';

export interface RadioGroupProps {
  options: Array<{ value: string; label: ReactNode; disabled?: boolean }>;
  value: string;
  onValueChange: (value: string) => void;
  name?: string;
  disabled?: boolean;
  invalid?: boolean;
  variant?: 'default' | 'segmented';
  'aria-label'?: string;
  className?: string;
}

export function RadioGroup({
  options,
  value,
  onValueChange,
  name,
  disabled,
  invalid = false,
  variant = 'default',
  className,
  ...rest
}: RadioGroupProps) {
  return (
    <Primitive.Root
      className={cx('ui-radio-group', `ui-radio-group--${variant}`, invalid && 'ui-radio-group--invalid', className)}
      value={value}
      onValueChange={onValueChange}
      name={name}
      disabled={disabled}
      loop
      aria-label={rest['aria-label']}
      aria-invalid={invalid || undefined}
    >
      {options.map((option) => (
        <label key={option.value} className="ui-radio-group__option">
          <Primitive.Item className="ui-radio-group__item" value={option.value} disabled={option.disabled}>
            <Primitive.Indicator className="ui-radio-group__indicator" />
          </Primitive.Item>
          <span className="ui-radio-group__label">{option.label}</span>
        </label>
      ))}
    </Primitive.Root>
  );
}

import { Select as Primitive } from 'radix-ui';
import type { ReactNode } from 'react';

import type { ControlSize } from './Button';
import { cx } from './cx';
import { Glyph } from './Icons';
import { singleLineControlClassName } from './Input';
import { pageStyleNonce } from './styleNonce';

export interface SelectOption {
  value: string;
  label: ReactNode;
  description?: ReactNode;
  badge?: ReactNode;
  icon?: ReactNode;
  className?: string;
}

export interface SelectChangeEvent {
  target: { value: string };
}

export interface SelectProps {
  options: SelectOption[];
  value: string | null | undefined;
  onChange: (event: SelectChangeEvent) => void;
  placeholder?: ReactNode;
  valueDisplay?: 'full' | 'label';
  showValueBadge?: boolean;
  size?: ControlSize;
  invalid?: boolean;
  disabled?: boolean;
  align?: 'start' | 'center' | 'end';
  trigger?: ReactNode;
  'aria-label'?: string;
  className?: string;
  contentClassName?: string;
  /** Extra classes on the default trigger (used by variants such as the approval-mode select). */
  triggerClassName?: string;
}

function OptionFace({ option, full }: { option: SelectOption; full: boolean }) {
  return (
    <span className="ui-select__face">
      {option.icon && <span className="ui-select__icon">{option.icon}</span>}
      <span className="ui-select__label">{option.label}</span>
      {option.badge && <span className="ui-select__badge">{option.badge}</span>}
      {full && option.description && <span className="ui-select__description">{option.description}</span>}
    </span>
  );
}

export function Select({
  options,
  value,
  onChange,
  placeholder,
  valueDisplay = 'full',
  showValueBadge = true,
  size = 'md',
  invalid = false,
  disabled = false,
  align = 'start',
  trigger,
  className,
  contentClassName,
  triggerClassName,
  ...rest
}: SelectProps) {
  const selected = options.find((option) => option.value === value);
  const face = selected
    ? valueDisplay === 'label'
      ? { ...selected, description: undefined, badge: showValueBadge ? selected.badge : undefined }
      : selected
    : null;

  return (
    <Primitive.Root
      value={selected ? selected.value : ''}
      onValueChange={(next) => onChange({ target: { value: next } })}
      disabled={disabled}
    >
      {trigger ? (
        <Primitive.Trigger asChild aria-label={rest['aria-label']}>
          {trigger}
        </Primitive.Trigger>
      ) : (
        <Primitive.Trigger
          aria-label={rest['aria-label']}
          aria-invalid={invalid || undefined}
          className={cx('ui-select', singleLineControlClassName(size, invalid, disabled), triggerClassName, className)}
        >
          <Primitive.Value placeholder={<span className="ui-select__placeholder">{placeholder}</span>}>
            {face ? <OptionFace option={face} full={valueDisplay === 'full'} /> : undefined}
          </Primitive.Value>
          <Primitive.Icon className="ui-select__chevron">
            <Glyph name="Drop-Down" />
          </Primitive.Icon>
        </Primitive.Trigger>
      )}
      <Primitive.Portal>
        <Primitive.Content
          className={cx('ui-select__content', contentClassName)}
          position="popper"
          side="bottom"
          align={align}
          sideOffset={8}
          collisionPadding={8}
        >
          <Primitive.Viewport className="ui-select__viewport" nonce={pageStyleNonce()}>
            {options.map((option) => (
              <Primitive.Item
                key={option.value}
                value={option.value}
                className={cx('ui-select__item', option.className)}
              >
                {option.icon && <span className="ui-select__icon">{option.icon}</span>}
                <span className="ui-select__item-copy">
                  <span className="ui-select__item-title">
                    <Primitive.ItemText>{option.label}</Primitive.ItemText>
                    {option.badge && <span className="ui-select__badge">{option.badge}</span>}
                  </span>
                  {option.description && <span className="ui-select__description">{option.description}</span>}
                </span>
                <Primitive.ItemIndicator className="ui-select__check">
                  <Glyph name="Accept" />
                </Primitive.ItemIndicator>
              </Primitive.Item>
            ))}
          </Primitive.Viewport>
        </Primitive.Content>
      </Primitive.Portal>
    </Primitive.Root>
  );
}

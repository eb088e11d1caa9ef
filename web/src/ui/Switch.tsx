import { Switch as Primitive } from 'radix-ui';
import type { KeyboardEvent, MouseEvent, ReactNode } from 'react';

import { cx } from './cx';

export interface SwitchProps {
  checked: boolean | null;
  onCheckedChange?: (checked: boolean) => void;
  blocked?: boolean;
  onBlockedChange?: (wanted: boolean) => void;
  initialLabels?: { off: ReactNode; on: ReactNode };
  label?: string;
  title?: string;
  disabled?: boolean;
  invalid?: boolean;
  size?: 'sm' | 'md';
  'aria-describedby'?: string;
  className?: string;
}

/** The choice a pointer click makes on an undecided switch: the right half (from the middle) is true. */
export function choiceFromPointer(clientX: number, rect: { left: number; width: number }): boolean {
  return clientX - rect.left >= Math.floor(rect.width / 2);
}

export function Switch({
  checked,
  onCheckedChange,
  blocked = false,
  onBlockedChange,
  initialLabels,
  label,
  title,
  disabled = false,
  invalid = false,
  size = 'sm',
  className,
  ...rest
}: SwitchProps) {
  const choose = (wanted: boolean) => {
    if (disabled) return;
    if (blocked) onBlockedChange?.(wanted);
    else onCheckedChange?.(wanted);
  };
  const classes = cx(
    'ui-switch',
    `ui-switch--${size}`,
    (disabled || blocked) && 'ui-switch--disabled',
    invalid && 'ui-switch--invalid',
    checked === null && 'ui-switch--unknown',
    checked === null && initialLabels && 'ui-switch--initial-choice',
    className,
  );

  if (checked !== null) {
    return (
      <Primitive.Root
        className={classes}
        checked={checked}
        disabled={disabled}
        aria-disabled={blocked || undefined}
        aria-label={label}
        aria-invalid={invalid || undefined}
        aria-describedby={rest['aria-describedby']}
        title={title}
        onCheckedChange={choose}
      >
        <Primitive.Thumb className="ui-switch__thumb" />
      </Primitive.Root>
    );
  }

  const onClick = (event: MouseEvent<HTMLButtonElement>) => {
    // A keyboard activation has no pointer position (detail 0) and chooses true.
    if (event.detail === 0) return choose(true);
    const track = event.currentTarget.querySelector('.ui-switch__track') ?? event.currentTarget;
    choose(choiceFromPointer(event.clientX, track.getBoundingClientRect()));
  };
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
      event.preventDefault();
      choose(event.key === 'ArrowRight');
    }
  };
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked="mixed"
      aria-keyshortcuts="ArrowLeft ArrowRight"
      aria-label={label}
      aria-disabled={blocked || undefined}
      aria-invalid={invalid || undefined}
      aria-describedby={rest['aria-describedby']}
      title={title}
      disabled={disabled}
      className={classes}
      onClick={onClick}
      onKeyDown={onKeyDown}
    >
      {initialLabels && <span className="ui-switch__initial-label ui-switch__initial-label--off">{initialLabels.off}</span>}
      <span className="ui-switch__track">
        <span className="ui-switch__thumb" />
      </span>
      {initialLabels && <span className="ui-switch__initial-label ui-switch__initial-label--on">{initialLabels.on}</span>}
    </button>
  );
}

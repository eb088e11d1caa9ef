import {
  forwardRef,
  useMemo,
  useRef,
  type ChangeEvent,
  type CompositionEvent,
  type InputHTMLAttributes,
  type ReactNode,
} from 'react';

import type { ControlSize } from './Button';
import { createCommitTracker } from './commitInput';
import { cx } from './cx';
import { Glyph } from './Icons';

export interface InputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, 'size' | 'prefix'> {
  size?: ControlSize;
  invalid?: boolean;
  prefixIcon?: ReactNode;
  containerClassName?: string;
  onValueChange?: (value: string) => void;
  onValueCommit?: (value: string) => void;
  /** Extra content after the input inside the composite container (password toggle). */
  suffix?: ReactNode;
}

export function singleLineControlClassName(size: ControlSize, invalid: boolean, disabled: boolean, composite = false) {
  return cx(
    'ui-single-line-control',
    `ui-single-line-control--${size}`,
    invalid && 'ui-single-line-control--invalid',
    disabled && 'ui-single-line-control--disabled',
    composite && 'ui-single-line-control--composite',
  );
}

export const Input = forwardRef<HTMLInputElement, InputProps>(function Input(
  {
    size = 'md',
    invalid = false,
    prefixIcon,
    suffix,
    containerClassName,
    onValueChange,
    onValueCommit,
    onChange,
    onCompositionStart,
    onCompositionEnd,
    type = 'text',
    className,
    disabled,
    ...props
  },
  ref,
) {
  const commitRef = useRef(onValueCommit);
  commitRef.current = onValueCommit;
  const tracker = useMemo(() => createCommitTracker((value) => commitRef.current?.(value)), []);

  const handleChange = (event: ChangeEvent<HTMLInputElement>) => {
    onChange?.(event);
    onValueChange?.(event.target.value);
    tracker.change(event.target.value, (event.nativeEvent as InputEvent).isComposing === true);
  };
  const handleCompositionStart = (event: CompositionEvent<HTMLInputElement>) => {
    onCompositionStart?.(event);
    tracker.compositionStart();
  };
  const handleCompositionEnd = (event: CompositionEvent<HTMLInputElement>) => {
    onCompositionEnd?.(event);
    tracker.compositionEnd(event.currentTarget.value);
  };

  const composite = Boolean(prefixIcon || suffix);
  const input = (
    <input
      ref={ref}
      type={type}
      disabled={disabled}
      aria-invalid={invalid || undefined}
      className={cx(
        'ui-input',
        !composite && singleLineControlClassName(size, invalid, Boolean(disabled)),
        invalid && 'ui-input--invalid',
        className,
      )}
      onChange={handleChange}
      onCompositionStart={handleCompositionStart}
      onCompositionEnd={handleCompositionEnd}
      {...props}
    />
  );
  if (!composite) return input;
  return (
    <div
      className={cx('ui-input__container', singleLineControlClassName(size, invalid, Boolean(disabled), true), containerClassName)}
    >
      {prefixIcon && <span className="ui-input__prefix">{prefixIcon}</span>}
      {input}
      {suffix}
    </div>
  );
});

export const ListSearchInput = forwardRef<HTMLInputElement, InputProps>(function ListSearchInput(
  { containerClassName, ...props },
  ref,
) {
  return (
    <Input
      ref={ref}
      type="search"
      prefixIcon={<Glyph name="Search" />}
      containerClassName={cx('ui-list-search-shell', containerClassName)}
      {...props}
    />
  );
});

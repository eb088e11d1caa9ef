import { Slot } from 'radix-ui';
import { forwardRef, type ButtonHTMLAttributes } from 'react';

import { cx } from './cx';

export type ButtonVariant = 'primary' | 'secondary' | 'ghost' | 'cancel';
export type ControlSize = 'sm' | 'md' | 'lg';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  asChild?: boolean;
  iconOnly?: boolean;
  size?: ControlSize;
  variant?: ButtonVariant;
}

export function buttonClassName({ variant = 'primary', size = 'md', iconOnly = false, className }: ButtonProps) {
  return cx('ui-button', `ui-button--${variant}`, `ui-button--${size}`, iconOnly && 'ui-button--icon-only', className);
}

export const Button = forwardRef<HTMLButtonElement, ButtonProps>(function Button(
  { asChild = false, iconOnly = false, size = 'md', variant = 'primary', type = 'button', className, ...props },
  ref,
) {
  const classes = buttonClassName({ variant, size, iconOnly, className });
  if (asChild) return <Slot.Root ref={ref} className={classes} {...props} />;
  return <button ref={ref} type={type} className={classes} {...props} />;
});

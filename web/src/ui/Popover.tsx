import { Popover as Primitive } from 'radix-ui';
import type { ReactNode } from 'react';

import { cx } from './cx';

export interface PopoverProps {
  trigger: ReactNode;
  content: ReactNode;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  sideOffset?: number;
  showArrow?: boolean;
  preventAutoFocus?: boolean;
  contentClassName?: string;
}

export function Popover({
  trigger,
  content,
  open,
  onOpenChange,
  side = 'bottom',
  align = 'center',
  sideOffset = 10,
  showArrow = true,
  preventAutoFocus = false,
  contentClassName,
}: PopoverProps) {
  const keepFocus = preventAutoFocus ? (event: Event) => event.preventDefault() : undefined;
  return (
    <Primitive.Root open={open} onOpenChange={onOpenChange}>
      <Primitive.Trigger asChild>{trigger}</Primitive.Trigger>
      <Primitive.Portal>
        <Primitive.Content
          className={cx('ui-popover', contentClassName)}
          side={side}
          align={align}
          sideOffset={sideOffset}
          collisionPadding={8}
          onOpenAutoFocus={keepFocus}
          onCloseAutoFocus={keepFocus}
        >
          {content}
          {showArrow && <Primitive.Arrow className="ui-popover__arrow" width={12} height={6} />}
        </Primitive.Content>
      </Primitive.Portal>
    </Primitive.Root>
  );
}

import { Tooltip as Primitive } from 'radix-ui';
import {
  createElement,
  useCallback,
  useLayoutEffect,
  useState,
  type ReactNode,
} from 'react';

import { cx } from './cx';

export const TOOLTIP_DELAY_MS = 180;

export interface TooltipProps {
  content: ReactNode;
  children: ReactNode;
  side?: 'top' | 'right' | 'bottom' | 'left';
  open?: boolean;
}

export function Tooltip({ content, children, side = 'top', open }: TooltipProps) {
  return (
    <Primitive.Provider delayDuration={TOOLTIP_DELAY_MS}>
      <Primitive.Root open={open}>
        <Primitive.Trigger asChild>{children}</Primitive.Trigger>
        <Primitive.Portal>
          <Primitive.Content className="ui-tooltip" side={side} sideOffset={10} collisionPadding={8} updatePositionStrategy="always">
            {content}
            <Primitive.Arrow className="ui-tooltip__arrow" width={10} height={5} />
          </Primitive.Content>
        </Primitive.Portal>
      </Primitive.Root>
    </Primitive.Provider>
  );
}

function lineClampOf(element: HTMLElement): number {
  const style = getComputedStyle(element);
  const raw = style.getPropertyValue('line-clamp') || style.getPropertyValue('-webkit-line-clamp');
  const value = Number.parseInt(raw, 10);
  return Number.isFinite(value) && value > 0 ? value : 0;
}

function distinctLineTops(element: HTMLElement): number {
  const range = document.createRange();
  range.selectNodeContents(element);
  const tops = new Set<number>();
  for (const rect of Array.from(range.getClientRects())) {
    if (rect.width > 0 && rect.height > 0) tops.add(Math.round(rect.top));
  }
  return tops.size;
}

/** Whether the element's text is cut by overflow or by a line clamp. */
export function isTextCut(element: HTMLElement): boolean {
  if (element.scrollWidth > element.clientWidth || element.scrollHeight > element.clientHeight) return true;
  const clamp = lineClampOf(element);
  return clamp > 0 && distinctLineTops(element) > clamp;
}

export interface OverflowTooltipProps {
  content: string;
  children?: ReactNode;
  as?: 'span' | 'div' | 'p';
  className?: string;
  side?: TooltipProps['side'];
}

export function OverflowTooltip({ content, children, as = 'span', className, side = 'top' }: OverflowTooltipProps) {
  const [element, setElement] = useState<HTMLElement | null>(null);
  const [cut, setCut] = useState(false);
  const check = useCallback(() => {
    if (element) setCut(isTextCut(element));
  }, [element]);

  // Whether text is cut is known only once it is laid out.
  useLayoutEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect
    check();
  }, [check, content, children]);

  useLayoutEffect(() => {
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(check);
    observer.observe(element);
    return () => observer.disconnect();
  }, [check, element]);

  const body = createElement(as, { ref: setElement, className: cx('ui-overflow-tooltip', className) }, children ?? content);
  if (!cut || content.trim() === '') return body;
  return (
    <Tooltip content={content} side={side}>
      {body}
    </Tooltip>
  );
}

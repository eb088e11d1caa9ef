import { Tabs as Primitive } from 'radix-ui';
import { useLayoutEffect, useRef, type PointerEvent, type ReactNode } from 'react';

import { cx } from './cx';

export interface TabsProps {
  items: Array<{ key: string; label: ReactNode; content: ReactNode }>;
  value: string;
  onChange: (key: string) => void;
  className?: string;
  /** Names the tab list for assistive technology. */
  listLabel?: string;
}

export function Tabs({ items, value, onChange, className, listLabel }: TabsProps) {
  return (
    <Primitive.Root className={cx('ui-tabs', className)} value={value} onValueChange={onChange} activationMode="automatic">
      <Primitive.List className="ui-tabs__list" aria-label={listLabel}>
        {items.map((item) => (
          <Primitive.Trigger key={item.key} value={item.key} className="ui-tabs__tab">
            {item.label}
          </Primitive.Trigger>
        ))}
      </Primitive.List>
      {items.map((item) => (
        <Primitive.Content key={item.key} value={item.key} className="ui-tabs__panel">
          {item.content}
        </Primitive.Content>
      ))}
    </Primitive.Root>
  );
}

export interface SegmentedTabsProps {
  items: Array<{ key: string; label: ReactNode; disabled?: boolean }>;
  value: string;
  onValueChange: (key: string) => void;
  variant?: 'default' | 'sliding';
  ariaLabel?: string;
  ariaControls?: Record<string, string>;
  className?: string;
}

/** Drag position in tab widths from the first tab's centre, clamped to the tab range. */
export function dragPosition(pointerX: number, listLeft: number, listWidth: number, tabWidth: number, count: number, rtl: boolean) {
  if (tabWidth <= 0 || count <= 0) return 0;
  const offset = rtl ? listLeft + listWidth - pointerX : pointerX - listLeft;
  const position = (offset - tabWidth / 2) / tabWidth;
  return Math.min(count - 1, Math.max(0, position));
}

function prefersReducedMotion(): boolean {
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export function SegmentedTabs({
  items,
  value,
  onValueChange,
  variant = 'default',
  ariaLabel,
  ariaControls,
  className,
}: SegmentedTabsProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const index = Math.max(0, items.findIndex((item) => item.key === value));
  const sliding = variant === 'sliding';

  // The thumb's position comes from CSS variables on the list, written through the CSSOM.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    list.style.setProperty('--ui-tab-index', String(index));
    list.style.setProperty('--ui-tab-count', String(items.length));
  }, [index, items.length]);

  const clearDrag = () => {
    const list = listRef.current;
    list?.style.removeProperty('--ui-tab-drag');
    list?.removeAttribute('data-dragging');
  };

  const dragHandlers = sliding
    ? {
        onPointerDown(event: PointerEvent<HTMLDivElement>) {
          const tab = (event.target as HTMLElement).closest<HTMLButtonElement>('[role="tab"]');
          if (event.button !== 0 || event.ctrlKey || !tab || tab.disabled || prefersReducedMotion()) return;
          event.currentTarget.setPointerCapture(event.pointerId);
        },
        onPointerMove(event: PointerEvent<HTMLDivElement>) {
          const list = event.currentTarget;
          if (!list.hasPointerCapture(event.pointerId)) return;
          const first = list.querySelector<HTMLElement>('[role="tab"]');
          const rect = list.getBoundingClientRect();
          const rtl = getComputedStyle(list).direction === 'rtl';
          const position = dragPosition(event.clientX, rect.left, rect.width, first?.offsetWidth ?? 0, items.length, rtl);
          list.style.setProperty('--ui-tab-drag', String(position));
          list.setAttribute('data-dragging', 'true');
        },
        onPointerUp(event: PointerEvent<HTMLDivElement>) {
          const list = event.currentTarget;
          if (!list.hasPointerCapture(event.pointerId)) return;
          list.releasePointerCapture(event.pointerId);
          const target = document.elementFromPoint(event.clientX, event.clientY)?.closest<HTMLButtonElement>('[role="tab"]');
          if (target && list.contains(target) && !target.disabled) {
            if (document.activeElement === target) target.click();
            else target.focus();
          }
        },
        onLostPointerCapture: clearDrag,
      }
    : {};

  return (
    <Primitive.Root value={value} onValueChange={onValueChange} activationMode="automatic">
      <Primitive.List
        ref={listRef}
        aria-label={ariaLabel}
        className={cx('ui-segmented-tabs', `ui-segmented-tabs--${variant}`, className)}
        {...dragHandlers}
      >
        {sliding && <span className="ui-segmented-tabs__thumb" aria-hidden="true" />}
        {items.map((item) => (
          <Primitive.Trigger
            key={item.key}
            value={item.key}
            disabled={item.disabled}
            className="ui-segmented-tabs__tab"
            aria-controls={ariaControls?.[item.key]}
          >
            {item.label}
          </Primitive.Trigger>
        ))}
      </Primitive.List>
    </Primitive.Root>
  );
}


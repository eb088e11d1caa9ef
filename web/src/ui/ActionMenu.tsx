import { DropdownMenu } from 'radix-ui';
import { useRef, type ReactNode, type SyntheticEvent } from 'react';
import { useTranslation } from 'react-i18next';

import { cx } from './cx';
import { Glyph } from './Icons';

export interface ActionMenuItem {
  id: string;
  label: ReactNode;
  ariaLabel?: string;
  icon?: ReactNode;
  tone?: 'danger';
  disabled?: boolean;
  onSelect: (trigger: HTMLButtonElement | null) => void;
}

export interface ActionMenuProps {
  items: ActionMenuItem[];
  triggerLabel?: string;
  triggerTitle?: string;
  triggerIcon?: ReactNode;
  triggerClassName?: string;
  contentClassName?: string;
  align?: 'start' | 'center' | 'end';
  sideOffset?: number;
  modal?: boolean;
  disabled?: boolean;
}

// A menu inside a clickable row or card must never activate that row.
const stop = (event: SyntheticEvent) => event.stopPropagation();
const isolate = { onClick: stop, onKeyDown: stop, onPointerDown: stop, onPointerUp: stop };

export function ActionMenu({
  items,
  triggerLabel,
  triggerTitle,
  triggerIcon,
  triggerClassName,
  contentClassName,
  align = 'end',
  sideOffset = 8,
  modal = true,
  disabled = false,
}: ActionMenuProps) {
  const { t } = useTranslation('design-system');
  const triggerRef = useRef<HTMLButtonElement>(null);
  const label = triggerLabel ?? t('actionMenu.trigger');
  return (
    <DropdownMenu.Root modal={modal}>
      <DropdownMenu.Trigger asChild disabled={disabled}>
        <button
          ref={triggerRef}
          type="button"
          className={cx('ui-action-menu__trigger', triggerClassName)}
          aria-label={label}
          title={triggerTitle ?? label}
          {...isolate}
        >
          {triggerIcon ?? <Glyph name="More" />}
        </button>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          className={cx('ui-action-menu', contentClassName)}
          align={align}
          sideOffset={sideOffset}
          collisionPadding={8}
          {...isolate}
        >
          {items.map((item) => (
            <DropdownMenu.Item
              key={item.id}
              className={cx('ui-action-menu__item', item.tone === 'danger' && 'ui-action-menu__item--danger')}
              disabled={item.disabled}
              aria-label={item.ariaLabel}
              onSelect={() => item.onSelect(triggerRef.current)}
            >
              {item.icon && <span className="ui-action-menu__icon">{item.icon}</span>}
              <span className="ui-action-menu__label">{item.label}</span>
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

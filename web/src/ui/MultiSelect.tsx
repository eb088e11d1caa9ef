import { Popover } from 'radix-ui';
import {
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent,
  type ReactNode,
  type SyntheticEvent,
} from 'react';
import { useTranslation } from 'react-i18next';

import { Badge } from './Badge';
import type { ControlSize } from './Button';
import { cx } from './cx';
import { CrossIcon, Glyph } from './Icons';
import { singleLineControlClassName } from './Input';
import {
  fitTagCount,
  keepNonRemovable,
  menuOptions,
  mergeOptionRecords,
  removeLastRemovable,
  toggleValue,
  type MultiSelectOption,
} from './multiSelectModel';
import { OverflowTooltip, Tooltip } from './Tooltip';

export type { MultiSelectOption } from './multiSelectModel';

export interface MultiSelectProps {
  value: string[];
  onChange: (value: string[]) => void;
  options: MultiSelectOption[];
  selectedOptionOverrides?: MultiSelectOption[];
  placeholder?: string;
  searchPlaceholder?: string;
  searchValue?: string;
  onSearchChange?: (text: string) => void;
  onSearchSubmit?: (text: string) => void;
  localSearch?: boolean;
  hideSelectedOptionsInMenu?: boolean;
  loading?: boolean;
  loadingText?: string;
  emptyText?: string;
  clearLabel?: string;
  footerAction?: { label: ReactNode; onClick: () => void };
  renderOption?: (option: MultiSelectOption, selected: boolean) => ReactNode;
  maxVisibleRows?: number;
  maxVisibleTags?: number;
  selectedCountText?: (hidden: number) => string;
  size?: ControlSize;
  invalid?: boolean;
  disabled?: boolean;
  'aria-label'?: string;
  onOpenChange?: (open: boolean) => void;
  triggerIconClassName?: string;
  className?: string;
  contentClassName?: string;
}

const stop = (event: SyntheticEvent) => event.stopPropagation();
const defaultCountText = (hidden: number) => `+${hidden}`;

export function MultiSelect({
  value,
  onChange,
  options,
  selectedOptionOverrides,
  placeholder,
  searchPlaceholder,
  searchValue,
  onSearchChange,
  onSearchSubmit,
  localSearch = true,
  hideSelectedOptionsInMenu = false,
  loading = false,
  loadingText,
  emptyText,
  clearLabel,
  footerAction,
  renderOption,
  maxVisibleRows = 1,
  maxVisibleTags,
  selectedCountText = defaultCountText,
  size = 'md',
  invalid = false,
  disabled = false,
  onOpenChange,
  triggerIconClassName,
  className,
  contentClassName,
  ...rest
}: MultiSelectProps) {
  const { t } = useTranslation('design-system');
  const [open, setOpen] = useState(false);
  const [memory] = useState(() => new Map<string, MultiSelectOption>());
  const records = useMemo(
    () => mergeOptionRecords(memory, options, selectedOptionOverrides),
    [memory, options, selectedOptionOverrides],
  );
  const selectedOptions = value.map((v) => records.get(v)).filter((o): o is MultiSelectOption => !!o);

  // Search text: shown at once, reported outside input-method compositions only.
  const [typed, setTyped] = useState(searchValue ?? '');
  const [composing, setComposing] = useState(false);
  const [lastSearchValue, setLastSearchValue] = useState(searchValue);
  if (searchValue !== lastSearchValue) {
    setLastSearchValue(searchValue);
    if (!composing && searchValue !== undefined) setTyped(searchValue);
  }
  const [internalSearch, setInternalSearch] = useState('');
  const search = searchValue ?? internalSearch;
  const reportSearch = (text: string) => {
    if (searchValue === undefined) setInternalSearch(text);
    onSearchChange?.(text);
  };

  const listed = menuOptions(options, value, search, { localSearch, hideSelectedOptionsInMenu });
  const listRef = useRef<HTMLDivElement>(null);

  const setOpenState = (next: boolean) => {
    if (disabled && next) return;
    setOpen(next);
    onOpenChange?.(next);
  };
  const toggle = (option: MultiSelectOption) => {
    if (disabled) return;
    onChange(toggleValue(value, option));
  };
  const remove = (option: MultiSelectOption) => {
    if (disabled || option.nonRemovable) return;
    onChange(value.filter((v) => v !== option.value));
  };

  const focusOption = (from: HTMLElement | null, step: 1 | -1) => {
    const items = Array.from(listRef.current?.querySelectorAll<HTMLElement>('[role="option"]:not([aria-disabled="true"])') ?? []);
    const index = from ? items.indexOf(from) : -1;
    const next = from ? items[index + step] : items[0];
    next?.focus();
  };

  const onTriggerKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Backspace' && !open) {
      event.preventDefault();
      const next = removeLastRemovable(value, records);
      if (next.length !== value.length) onChange(next);
    } else if (event.key === 'Enter' || event.key === ' ' || event.key === 'ArrowDown') {
      event.preventDefault();
      setOpenState(true);
    }
  };

  // Fitting tags: a hidden copy measures every candidate tag and every summary width.
  const candidates = maxVisibleTags === undefined ? selectedOptions : selectedOptions.slice(0, maxVisibleTags);
  const valueAreaRef = useRef<HTMLDivElement>(null);
  const measureRef = useRef<HTMLDivElement>(null);
  const [shownCount, setShownCount] = useState(candidates.length);
  const fitKey = `${candidates.map((o) => o.value).join('\u0000')}|${maxVisibleRows}|${maxVisibleTags}|${selectedCountText(1)}|${selectedOptions.length}`;
  useLayoutEffect(() => {
    const area = valueAreaRef.current;
    const measure = measureRef.current;
    if (!area || !measure) return;
    const fit = () => {
      const tagWidths = Array.from(measure.querySelectorAll<HTMLElement>('[data-measure="tag"]')).map((el) => el.offsetWidth);
      const summaries = Array.from(measure.querySelectorAll<HTMLElement>('[data-measure="summary"]'));
      const summaryWidth = (hidden: number) =>
        summaries.find((el) => el.dataset.hidden === String(hidden))?.offsetWidth ?? 0;
      const gap = Number.parseFloat(getComputedStyle(area).columnGap) || 0;
      setShownCount(fitTagCount(tagWidths, summaryWidth, area.clientWidth, gap, maxVisibleRows, selectedOptions.length));
    };
    fit();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(fit);
    observer.observe(area);
    return () => observer.disconnect();
    // fitKey captures every input of the fitting.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [fitKey]);

  const visible = candidates.slice(0, Math.min(shownCount, candidates.length));
  const hidden = selectedOptions.length - visible.length;

  const tag = (option: MultiSelectOption, measuring = false) => {
    const locked = option.nonRemovable;
    const label = option.loading ? t('multiSelect.loadingTag') : option.label;
    const labelNode = measuring ? (
      <span className="ui-multi-select__tag-label">{label}</span>
    ) : option.tagTooltip ? (
      <Tooltip content={option.tagTooltip}>
        <span className="ui-multi-select__tag-label">{label}</span>
      </Tooltip>
    ) : (
      <OverflowTooltip content={label} className="ui-multi-select__tag-label" />
    );
    return (
      <span
        key={option.value}
        data-measure={measuring ? 'tag' : undefined}
        aria-busy={option.loading || undefined}
        className={cx('ui-multi-select__tag', locked && 'ui-multi-select__tag--locked')}
      >
        {labelNode}
        {!locked && (
          <span
            role="button"
            tabIndex={measuring || disabled ? -1 : 0}
            aria-label={t('multiSelect.remove', { label: option.label })}
            className="ui-multi-select__tag-remove"
            onPointerDown={(event) => {
              event.preventDefault();
              event.stopPropagation();
            }}
            onClick={(event) => {
              event.stopPropagation();
              remove(option);
            }}
            onKeyDown={(event) => {
              if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                event.stopPropagation();
                remove(option);
              }
            }}
          >
            <CrossIcon />
          </span>
        )}
      </span>
    );
  };

  const emptyMessage = loading ? (loadingText ?? emptyText ?? placeholder) : (emptyText ?? placeholder);

  return (
    <Popover.Root open={open} onOpenChange={setOpenState}>
      <Popover.Trigger asChild disabled={disabled}>
        <div
          role="combobox"
          tabIndex={disabled ? -1 : 0}
          aria-haspopup="listbox"
          aria-expanded={open}
          aria-label={rest['aria-label']}
          aria-invalid={invalid || undefined}
          aria-disabled={disabled || undefined}
          className={cx('ui-multi-select', singleLineControlClassName(size, invalid, disabled, true), className)}
          onKeyDown={onTriggerKeyDown}
        >
          <div ref={valueAreaRef} className="ui-multi-select__values">
            {selectedOptions.length === 0 && <span className="ui-multi-select__placeholder">{placeholder}</span>}
            {visible.map((option) => tag(option))}
            {hidden > 0 && <span className="ui-multi-select__summary">{selectedCountText(hidden)}</span>}
          </div>
          <div ref={measureRef} className="ui-multi-select__measure" aria-hidden="true">
            {candidates.map((option) => tag(option, true))}
            {Array.from({ length: selectedOptions.length }, (_, i) => i + 1).map((count) => (
              <span key={count} data-measure="summary" data-hidden={count} className="ui-multi-select__summary">
                {selectedCountText(count)}
              </span>
            ))}
          </div>
          <Glyph name="Drop-Down" className={cx('ui-multi-select__chevron', triggerIconClassName)} />
        </div>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          className={cx('ui-multi-select__content', contentClassName)}
          side="bottom"
          align="start"
          sideOffset={8}
          collisionPadding={8}
          onOpenAutoFocus={(event) => {
            if (searchPlaceholder === undefined) {
              event.preventDefault();
              focusOption(null, 1);
            }
          }}
        >
          {searchPlaceholder !== undefined && (
            <input
              className="ui-multi-select__search"
              type="search"
              value={typed}
              placeholder={searchPlaceholder}
              aria-label={searchPlaceholder}
              onChange={(event) => {
                setTyped(event.target.value);
                if (!composing && !(event.nativeEvent as InputEvent).isComposing) reportSearch(event.target.value);
              }}
              onCompositionStart={() => setComposing(true)}
              onCompositionEnd={(event) => {
                setComposing(false);
                reportSearch(event.currentTarget.value);
              }}
              onKeyDown={(event) => {
                if (event.key === 'ArrowDown' && listed.length > 0 && !loading) {
                  event.preventDefault();
                  focusOption(null, 1);
                } else if (event.key === 'Enter' && !event.nativeEvent.isComposing && typed.trim() !== '') {
                  event.preventDefault();
                  onSearchSubmit?.(typed);
                }
              }}
            />
          )}
          <div
            ref={listRef}
            role="listbox"
            aria-multiselectable="true"
            aria-label={rest['aria-label']}
            className="ui-multi-select__list"
            onWheel={stop}
          >
            {loading || listed.length === 0 ? (
              <div className="ui-multi-select__empty">{emptyMessage}</div>
            ) : (
              listed.map((option) => {
                const selected = value.includes(option.value);
                return (
                  <div
                    key={option.value}
                    role="option"
                    tabIndex={option.disabled ? undefined : -1}
                    aria-selected={selected}
                    aria-disabled={option.disabled || undefined}
                    className={cx(
                      'ui-multi-select__option',
                      selected && 'ui-multi-select__option--selected',
                      option.disabled && 'ui-multi-select__option--disabled',
                    )}
                    onClick={() => toggle(option)}
                    onKeyDown={(event) => {
                      if (event.key === 'Enter' || event.key === ' ') {
                        event.preventDefault();
                        toggle(option);
                      } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
                        event.preventDefault();
                        focusOption(event.currentTarget, event.key === 'ArrowDown' ? 1 : -1);
                      }
                    }}
                  >
                    {renderOption ? (
                      renderOption(option, selected)
                    ) : (
                      <>
                        <span className="ui-multi-select__check" aria-hidden="true">
                          {selected && <Glyph name="Accept" />}
                        </span>
                        <span className="ui-multi-select__option-copy">
                          <OverflowTooltip content={option.label} className="ui-multi-select__option-label" />
                          {option.description && (
                            <span className="ui-multi-select__option-description">{option.description}</span>
                          )}
                        </span>
                        {option.badgeLabel && (
                          <Badge tone={option.badgeTone ?? 'default'} className={`ui-multi-select__badge--${option.badgeTone ?? 'default'}`}>
                            {option.badgeLabel}
                          </Badge>
                        )}
                      </>
                    )}
                  </div>
                );
              })
            )}
          </div>
          {(clearLabel && value.length > 0) || footerAction ? (
            <div className="ui-multi-select__footer">
              {clearLabel && value.length > 0 && (
                <button
                  type="button"
                  className="ui-multi-select__footer-button"
                  onClick={() => {
                    onChange(keepNonRemovable(value, records));
                    setTyped('');
                    reportSearch('');
                  }}
                >
                  {clearLabel}
                </button>
              )}
              {footerAction && (
                <button type="button" className="ui-multi-select__footer-button" onClick={footerAction.onClick}>
                  {footerAction.label}
                </button>
              )}
            </div>
          ) : null}
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}

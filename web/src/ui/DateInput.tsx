import { Popover } from 'radix-ui';
import { useMemo, useState } from 'react';

import { i18n } from '../i18n/instance';
import type { ControlSize } from './Button';
import { cx } from './cx';
import {
  addMonths,
  decadeStart,
  formatDateValue,
  isChineseLocale,
  monthGrid,
  parseDateValue,
  sameDate,
  today,
  triggerText,
  type CalendarDate,
} from './dateMath';
import { CalendarIcon, ChevronLeftIcon, ChevronRightIcon } from './Icons';
import { singleLineControlClassName } from './Input';

const LABEL_KEYS = [
  'chooseMonth',
  'chooseYear',
  'clear',
  'nextMonth',
  'nextYear',
  'nextYears',
  'openCalendar',
  'previousMonth',
  'previousYear',
  'previousYears',
  'today',
] as const;
export type DateInputLabels = Record<(typeof LABEL_KEYS)[number], string>;

function builtInLabels(locale: string): DateInputLabels {
  const t = i18n.getFixedT(isChineseLocale(locale) ? 'zh-CN' : 'en-US', 'design-system');
  return Object.fromEntries(LABEL_KEYS.map((key) => [key, t(`dateInput.${key}`)])) as DateInputLabels;
}

function browserLocale(): string {
  return (typeof navigator !== 'undefined' && navigator.language) || 'zh-CN';
}

export interface DateInputProps {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  locale?: string;
  labels?: Partial<DateInputLabels>;
  size?: ControlSize;
  invalid?: boolean;
  disabled?: boolean;
  'aria-label'?: string;
  className?: string;
  contentClassName?: string;
}

type View = 'day' | 'month' | 'year';

export function DateInput({
  value,
  onChange,
  placeholder,
  locale = browserLocale(),
  labels: labelOverrides,
  size = 'md',
  invalid = false,
  disabled = false,
  className,
  contentClassName,
  ...rest
}: DateInputProps) {
  const labels = useMemo(() => ({ ...builtInLabels(locale), ...labelOverrides }), [locale, labelOverrides]);
  const chosen = parseDateValue(value);
  const [open, setOpen] = useState(false);
  const [view, setView] = useState<View>('day');
  const [shown, setShown] = useState<CalendarDate>(() => chosen ?? today());

  const onOpenChange = (next: boolean) => {
    if (next) {
      setView('day');
      setShown(chosen ?? today());
    }
    setOpen(next);
  };
  const commit = (next: string) => {
    onChange(next);
    setOpen(false);
  };

  return (
    <Popover.Root open={open} onOpenChange={onOpenChange}>
      <Popover.Trigger asChild disabled={disabled}>
        <button
          type="button"
          aria-label={rest['aria-label'] ?? labels.openCalendar}
          aria-invalid={invalid || undefined}
          className={cx('ui-date-input', singleLineControlClassName(size, invalid, disabled), className)}
        >
          <CalendarIcon className="ui-date-input__icon" />
          <span className={cx('ui-date-input__text', !chosen && 'ui-date-input__text--placeholder')}>
            {chosen ? triggerText(chosen, locale) : placeholder}
          </span>
        </button>
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content
          className={cx('ui-date-picker', contentClassName)}
          side="bottom"
          align="start"
          sideOffset={6}
          collisionPadding={8}
          onOpenAutoFocus={(event) => event.preventDefault()}
        >
          <DatePicker
            view={view}
            setView={setView}
            shown={shown}
            setShown={setShown}
            chosen={chosen}
            locale={locale}
            labels={labels}
            onPick={(date) => commit(formatDateValue(date))}
          />
          <div className="ui-date-picker__footer">
            <button type="button" className="ui-date-picker__footer-button" disabled={!chosen} onClick={() => commit('')}>
              {labels.clear}
            </button>
            <button type="button" className="ui-date-picker__footer-button" onClick={() => commit(formatDateValue(today()))}>
              {labels.today}
            </button>
          </div>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}

interface PickerProps {
  view: View;
  setView: (view: View) => void;
  shown: CalendarDate;
  setShown: (date: CalendarDate) => void;
  chosen: CalendarDate | null;
  locale: string;
  labels: DateInputLabels;
  onPick: (date: CalendarDate) => void;
}

function monthName(year: number, month: number, locale: string, style: 'short' | 'title'): string {
  if (isChineseLocale(locale)) return style === 'title' ? `${year}年${month}月` : `${month}月`;
  const date = new Date(Date.UTC(year, month - 1, 1));
  const options: Intl.DateTimeFormatOptions =
    style === 'title' ? { month: 'short', year: 'numeric', timeZone: 'UTC' } : { month: 'short', timeZone: 'UTC' };
  return new Intl.DateTimeFormat(locale, options).format(date);
}

function weekdayNames(locale: string): string[] {
  if (isChineseLocale(locale)) return ['日', '一', '二', '三', '四', '五', '六'];
  const format = new Intl.DateTimeFormat(locale, { weekday: 'short', timeZone: 'UTC' });
  // 2023-01-01 was a Sunday.
  return Array.from({ length: 7 }, (_, i) => format.format(new Date(Date.UTC(2023, 0, 1 + i))));
}

function PickerHeader({
  title,
  titleLabel,
  onTitle,
  previousLabel,
  nextLabel,
  onStep,
}: {
  title: string;
  titleLabel?: string;
  onTitle?: () => void;
  previousLabel: string;
  nextLabel: string;
  onStep: (direction: -1 | 1) => void;
}) {
  return (
    <div className="ui-date-picker__header">
      <button type="button" className="ui-date-picker__nav" aria-label={previousLabel} onClick={() => onStep(-1)}>
        <ChevronLeftIcon />
      </button>
      {onTitle ? (
        <button type="button" className="ui-date-picker__title" aria-label={titleLabel} onClick={onTitle}>
          {title}
        </button>
      ) : (
        <span className="ui-date-picker__title">{title}</span>
      )}
      <button type="button" className="ui-date-picker__nav" aria-label={nextLabel} onClick={() => onStep(1)}>
        <ChevronRightIcon />
      </button>
    </div>
  );
}

function DatePicker({ view, setView, shown, setShown, chosen, locale, labels, onPick }: PickerProps) {
  const now = today();
  if (view === 'year') {
    const start = decadeStart(shown.year);
    return (
      <div className="ui-date-picker__view ui-date-picker__view--year">
        <PickerHeader
          title={`${start} - ${start + 9}`}
          previousLabel={labels.previousYears}
          nextLabel={labels.nextYears}
          onStep={(d) => setShown(addMonths(shown, d * 120))}
        />
        <div className="ui-date-picker__grid ui-date-picker__grid--years">
          {Array.from({ length: 10 }, (_, i) => start + i).map((year) => (
            <button
              key={year}
              type="button"
              className={cx('ui-date-picker__cell', year === shown.year && 'ui-date-picker__cell--selected')}
              onClick={() => {
                setShown(addMonths(shown, (year - shown.year) * 12));
                setView('month');
              }}
            >
              {year}
            </button>
          ))}
        </div>
      </div>
    );
  }
  if (view === 'month') {
    return (
      <div className="ui-date-picker__view ui-date-picker__view--month">
        <PickerHeader
          title={String(shown.year)}
          titleLabel={labels.chooseYear}
          onTitle={() => setView('year')}
          previousLabel={labels.previousYear}
          nextLabel={labels.nextYear}
          onStep={(d) => setShown(addMonths(shown, d * 12))}
        />
        <div className="ui-date-picker__grid ui-date-picker__grid--months">
          {Array.from({ length: 12 }, (_, i) => i + 1).map((month) => (
            <button
              key={month}
              type="button"
              className={cx('ui-date-picker__cell', month === shown.month && 'ui-date-picker__cell--selected')}
              onClick={() => {
                setShown(addMonths(shown, month - shown.month));
                setView('day');
              }}
            >
              {monthName(shown.year, month, locale, 'short')}
            </button>
          ))}
        </div>
      </div>
    );
  }
  return (
    <div className="ui-date-picker__view ui-date-picker__view--day">
      <PickerHeader
        title={monthName(shown.year, shown.month, locale, 'title')}
        titleLabel={labels.chooseMonth}
        onTitle={() => setView('month')}
        previousLabel={labels.previousMonth}
        nextLabel={labels.nextMonth}
        onStep={(d) => setShown(addMonths(shown, d))}
      />
      <div className="ui-date-picker__weekdays" aria-hidden="true">
        {weekdayNames(locale).map((name) => (
          <span key={name} className="ui-date-picker__weekday">
            {name}
          </span>
        ))}
      </div>
      <div className="ui-date-picker__grid ui-date-picker__grid--days">
        {monthGrid(shown.year, shown.month).map((cell) => (
          <button
            key={formatDateValue(cell)}
            type="button"
            aria-pressed={sameDate(cell, chosen)}
            aria-current={sameDate(cell, now) ? 'date' : undefined}
            className={cx(
              'ui-date-picker__cell',
              'ui-date-picker__day',
              !cell.inMonth && 'ui-date-picker__day--muted',
              sameDate(cell, now) && 'ui-date-picker__day--today',
              sameDate(cell, chosen) && 'ui-date-picker__cell--selected',
            )}
            onClick={() => onPick(cell)}
          >
            {cell.day}
          </button>
        ))}
      </div>
    </div>
  );
}

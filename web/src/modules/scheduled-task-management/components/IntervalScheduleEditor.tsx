import { useId } from 'react';

import { useLocale } from '../../../i18n';
import { FormField, Input, Select } from '../../../ui';
import { INTERVAL_EVERY_MAX, INTERVAL_UNITS, isIntervalUnit, type IntervalUnit } from '../model/intervalSpec';
import { daysInMonthOfAnyYear, validateIntervalFields } from '../model/scheduledTaskFormChecks';
import type { ScheduledTaskForm } from '../model/scheduleForm';

export type IntervalFields = Pick<
  ScheduledTaskForm,
  'intervalUnit' | 'intervalEvery' | 'intervalAtMinute' | 'intervalAtTime' | 'intervalAtWeekday' | 'intervalAtDay' | 'intervalAtMonth'
>;

export interface IntervalScheduleEditorProps {
  value: IntervalFields;
  zone: string;
  showErrors: boolean;
  disabled?: boolean;
  onChange: (patch: Partial<IntervalFields>) => void;
}

const UNIT_WORDS: Readonly<Record<IntervalUnit, string>> = {
  hour: 'interval.hoursUnit',
  day: 'interval.daysUnit',
  week: 'interval.weeksUnit',
  month: 'interval.monthsUnit',
  year: 'interval.yearsUnit',
};
const WEEKDAY_ORDER = [1, 2, 3, 4, 5, 6, 0];
const WEEKDAY_KEYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'];
const pad2 = (value: number) => String(value).padStart(2, '0');
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, index) => from + index);

/** The fields of a "custom" schedule: a unit, how many of it, and where in it the run falls. */
export function IntervalScheduleEditor({ value, zone, showErrors, disabled = false, onChange }: IntervalScheduleEditorProps) {
  const { t } = useLocale('scheduled-task-management');
  const everyId = useId();
  const minuteId = useId();
  const unit: IntervalUnit = isIntervalUnit(value.intervalUnit) ? value.intervalUnit : 'hour';
  const errors = validateIntervalFields(value);
  const message = (error: { key: string; values?: Record<string, unknown> } | undefined) => (error ? t(error.key, error.values) : undefined);
  const [hour = '09', minute = '00'] = String(value.intervalAtTime || '09:00').split(':');
  const month = Number(value.intervalAtMonth) || 1;
  const dayCount = unit === 'year' ? daysInMonthOfAnyYear(month) : 31;
  const numberOptions = (values: number[], label: (n: number) => string) => values.map((n) => ({ value: String(n), label: label(n) }));

  return (
    <div className="interval-schedule-editor">
      <FormField label={t('interval.repeat')}>
        <Select
          aria-label={t('interval.repeat')}
          disabled={disabled}
          value={unit}
          options={INTERVAL_UNITS.map((option) => ({ value: option, label: t(`interval.${option}Option`) }))}
          onChange={(event) => isIntervalUnit(event.target.value) && onChange({ intervalUnit: event.target.value })}
        />
      </FormField>
      <FormField label={t('interval.every')} htmlFor={everyId} error={message(errors.every)}>
        <div className="interval-schedule-editor__every">
          <Input
            id={everyId}
            type="number"
            inputMode="numeric"
            min={1}
            max={INTERVAL_EVERY_MAX[unit]}
            required
            disabled={disabled}
            invalid={!!errors.every}
            value={String(value.intervalEvery)}
            onChange={(event) => onChange({ intervalEvery: event.target.value })}
          />
          <span>{t(UNIT_WORDS[unit])}</span>
        </div>
      </FormField>
      {unit === 'week' && (
        <FormField label={t('interval.atWeekday')} error={showErrors ? message(errors.weekday) : undefined}>
          <Select
            aria-label={t('interval.atWeekday')}
            disabled={disabled}
            value={String(value.intervalAtWeekday)}
            options={WEEKDAY_ORDER.map((day) => ({ value: String(day), label: t(`weekdayOptions.${WEEKDAY_KEYS[day]}`) }))}
            onChange={(event) => onChange({ intervalAtWeekday: Number(event.target.value) })}
          />
        </FormField>
      )}
      {(unit === 'month' || unit === 'year') && (
        <FormField label={t('interval.atDate')} error={showErrors ? message(errors.date) : undefined}>
          <div className="interval-schedule-editor__pair">
            {unit === 'year' && (
              <Select
                aria-label={t('interval.atMonth')}
                disabled={disabled}
                value={String(month)}
                options={numberOptions(range(1, 12), (n) => t('interval.monthValue', { month: n }))}
                onChange={(event) => {
                  const next = Number(event.target.value);
                  onChange({ intervalAtMonth: next, intervalAtDay: Math.min(Number(value.intervalAtDay) || 1, daysInMonthOfAnyYear(next)) });
                }}
              />
            )}
            <Select
              aria-label={t('interval.atDay')}
              disabled={disabled}
              value={String(value.intervalAtDay)}
              options={numberOptions(range(1, dayCount), (n) => t('interval.dayValue', { day: n }))}
              onChange={(event) => onChange({ intervalAtDay: Number(event.target.value) })}
            />
          </div>
        </FormField>
      )}
      {unit === 'hour' ? (
        <FormField label={t('interval.atMinute')} htmlFor={minuteId} error={showErrors ? message(errors.minute) : undefined}>
          <Input
            id={minuteId}
            type="number"
            inputMode="numeric"
            min={0}
            max={59}
            disabled={disabled}
            invalid={showErrors && !!errors.minute}
            value={String(value.intervalAtMinute)}
            onChange={(event) => onChange({ intervalAtMinute: event.target.value })}
          />
        </FormField>
      ) : (
        <FormField label={t('interval.atTime')} error={showErrors ? message(errors.time) : undefined}>
          <div className="interval-schedule-editor__pair">
            <Select
              aria-label={t('interval.atHour')}
              disabled={disabled}
              value={hour}
              options={numberOptions(range(0, 23), pad2).map((option) => ({ ...option, value: pad2(Number(option.value)) }))}
              onChange={(event) => onChange({ intervalAtTime: `${event.target.value}:${minute}` })}
            />
            <Select
              aria-label={t('interval.atMinuteSelect')}
              disabled={disabled}
              value={minute}
              options={numberOptions(range(0, 59), pad2).map((option) => ({ ...option, value: pad2(Number(option.value)) }))}
              onChange={(event) => onChange({ intervalAtTime: `${hour}:${event.target.value}` })}
            />
          </div>
        </FormField>
      )}
      <FormField label={t('interval.timezone')}>
        <span className="interval-schedule-editor__zone">{zone}</span>
      </FormField>
    </div>
  );
}

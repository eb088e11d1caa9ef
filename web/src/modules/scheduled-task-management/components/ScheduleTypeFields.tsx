import { useId } from 'react';

import { useLocale } from '../../../i18n';
import { FormField, Input, MultiSelect, Select } from '../../../ui';
import type { ScheduleType } from '../model/cronExpression';
import type { FormMessage, ScheduledTaskFormErrors } from '../model/scheduledTaskFormChecks';
import type { ScheduledTaskForm } from '../model/scheduleForm';
import { visualChoices } from '../model/scheduleTypeChange';
import { IntervalScheduleEditor, type IntervalFields } from './IntervalScheduleEditor';

const TYPES: readonly ScheduleType[] = ['hourly', 'daily', 'weekdays', 'weekly', 'monthly', 'custom', 'crontab'];
const WEEKDAY_VALUES = ['1', '2', '3', '4', '5', '6', '0'];
const WEEKDAY_KEYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'];
const pad2 = (value: number) => String(value).padStart(2, '0');
const WHOLE_HOURS = Array.from({ length: 24 }, (_, hour) => `${pad2(hour)}:00`);

interface ScheduleTypeFieldsProps {
  form: ScheduledTaskForm;
  zone: string;
  errors: ScheduledTaskFormErrors;
  showErrors: boolean;
  showCronError: boolean;
  disabled: boolean;
  onTypeChange: (type: ScheduleType) => void;
  onChoiceChange: (patch: Partial<{ time: string; weekdays: string[]; monthDays: string[] }>) => void;
  onExpressionChange: (expression: string) => void;
  onExpressionBlur: () => void;
  onIntervalChange: (patch: Partial<IntervalFields>) => void;
}

export function ScheduleTypeFields(props: ScheduleTypeFieldsProps) {
  const { form, zone, errors, showErrors, disabled } = props;
  const { t } = useLocale('scheduled-task-management');
  const cronId = useId();
  const text = (message: FormMessage | undefined) => (message ? t(message.key, message.values) : undefined);
  const type = form.scheduleType;
  const choices = visualChoices(form.scheduleExpr);
  const times = WHOLE_HOURS.includes(choices.time) ? WHOLE_HOURS : [choices.time, ...WHOLE_HOURS];

  return (
    <>
      <FormField label={t('fields.scheduleType')} error={showErrors && type !== 'crontab' ? text(errors.schedule) : undefined}>
        <Select
          aria-label={t('fields.scheduleType')}
          disabled={disabled}
          value={type}
          options={TYPES.map((value) => ({ value, label: t(`scheduleTypeOptions.${value}`) }))}
          onChange={(event) => props.onTypeChange(event.target.value as ScheduleType)}
        />
      </FormField>
      {type === 'weekly' && (
        <FormField label={t('fields.weekdays')}>
          <MultiSelect
            aria-label={t('fields.weekdays')}
            disabled={disabled}
            placeholder={t('placeholders.weekdays')}
            value={choices.weekdays}
            maxVisibleTags={7}
            options={WEEKDAY_VALUES.map((value) => ({ value, label: t(`weekdayOptions.${WEEKDAY_KEYS[Number(value)]}`) }))}
            onChange={(weekdays) => props.onChoiceChange({ weekdays: WEEKDAY_VALUES.filter((value) => weekdays.includes(value)) })}
          />
        </FormField>
      )}
      {type === 'monthly' && (
        <FormField label={t('fields.monthDays')}>
          <MultiSelect
            aria-label={t('fields.monthDays')}
            disabled={disabled}
            placeholder={t('placeholders.monthDays')}
            value={choices.monthDays}
            options={Array.from({ length: 31 }, (_, index) => ({ value: String(index + 1), label: t('interval.dayValue', { day: index + 1 }) }))}
            onChange={(monthDays) => props.onChoiceChange({ monthDays: [...monthDays].sort((a, b) => Number(a) - Number(b)) })}
          />
        </FormField>
      )}
      {(type === 'daily' || type === 'weekdays' || type === 'weekly' || type === 'monthly') && (
        <FormField label={t('fields.runTime')}>
          <Select
            aria-label={t('fields.runTime')}
            disabled={disabled}
            value={choices.time}
            options={times.map((time) => ({ value: time, label: time }))}
            onChange={(event) => props.onChoiceChange({ time: event.target.value })}
          />
        </FormField>
      )}
      {type === 'custom' && (
        <IntervalScheduleEditor value={form} zone={zone} showErrors={showErrors} disabled={disabled} onChange={props.onIntervalChange} />
      )}
      {type === 'crontab' && (
        <FormField
          label={t('fields.cronExpression')}
          htmlFor={cronId}
          error={props.showCronError ? text(errors.cron) : undefined}
          hint={
            <span className="scheduled-task-form__cron-hints">
              <span>{t('cronHints.syntax')}</span>
              <span>{t('cronHints.ranges')}</span>
              <span>{t('cronHints.validation', { timezone: zone })}</span>
            </span>
          }
        >
          <Input
            id={cronId}
            disabled={disabled}
            invalid={props.showCronError && !!errors.cron}
            placeholder={t('placeholders.cronExpression')}
            value={form.scheduleExpr}
            spellCheck={false}
            autoComplete="off"
            onChange={(event) => props.onExpressionChange(event.target.value)}
            onBlur={props.onExpressionBlur}
          />
        </FormField>
      )}
    </>
  );
}

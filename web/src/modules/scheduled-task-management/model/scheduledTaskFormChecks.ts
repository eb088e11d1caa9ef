import { validateCronExpression, type CronErrorKind } from './cronExpression';
import { MAX_DELIVERY_TARGETS } from './delivery';
import { INTERVAL_EVERY_MAX, isIntervalUnit, type IntervalFormFields } from './intervalSpec';
import type { ScheduledTaskForm } from './scheduleForm';

/** An error to show: an i18n key of the scheduled-task namespace and its values. */
export interface FormMessage {
  key: string;
  values?: Record<string, unknown>;
}

export interface IntervalFieldErrors {
  every?: FormMessage;
  minute?: FormMessage;
  time?: FormMessage;
  weekday?: FormMessage;
  date?: FormMessage;
}

export interface ScheduledTaskFormErrors {
  title?: FormMessage;
  prompt?: FormMessage;
  agent?: FormMessage;
  schedule?: FormMessage;
  cron?: FormMessage;
  interval: IntervalFieldErrors;
  delivery?: FormMessage;
}

export const CRON_ERROR_KEYS: Readonly<Record<CronErrorKind, string>> = {
  required: 'errors.cronExpressionRequired',
  fieldCount: 'errors.cronFieldCountInvalid',
  minute: 'errors.cronMinuteInvalid',
  hour: 'errors.cronHourInvalid',
  dayOfMonth: 'errors.cronDayOfMonthInvalid',
  month: 'errors.cronMonthInvalid',
  dayOfWeek: 'errors.cronDayOfWeekInvalid',
  minimumInterval: 'errors.cronMinimumInterval',
};

const WHOLE = /^\d+$/;

function wholeIn(value: number | string | null | undefined, min: number, max: number): number | null {
  const text = typeof value === 'number' ? String(value) : (value ?? '').trim();
  if (!WHOLE.test(text)) return null;
  const number = Number(text);
  return number >= min && number <= max ? number : null;
}

/** Days of a month in a leap year, so 29 February can always be chosen for a yearly run. */
export function daysInMonthOfAnyYear(month: number): number {
  return new Date(Date.UTC(2024, month, 0)).getUTCDate();
}

/** The interval fields' own errors; `every` is checked against the chosen unit's maximum. */
export function validateIntervalFields(fields: IntervalFormFields): IntervalFieldErrors {
  const unit = isIntervalUnit(fields.intervalUnit) ? fields.intervalUnit : 'hour';
  const errors: IntervalFieldErrors = {};
  const maximum = INTERVAL_EVERY_MAX[unit];
  if (wholeIn(fields.intervalEvery, 1, maximum) === null) errors.every = { key: 'errors.intervalEveryInvalid', values: { maximum } };
  if (unit === 'hour') {
    if (wholeIn(fields.intervalAtMinute, 0, 59) === null) errors.minute = { key: 'errors.intervalMinuteInvalid' };
    return errors;
  }
  const time = /^(\d{2}):(\d{2})$/.exec((fields.intervalAtTime ?? '').trim());
  if (!time || Number(time[1]) > 23 || Number(time[2]) > 59) errors.time = { key: 'errors.intervalTimeInvalid' };
  if (unit === 'week' && wholeIn(fields.intervalAtWeekday, 0, 6) === null) errors.weekday = { key: 'errors.intervalWeekdayInvalid' };
  if (unit === 'month' && wholeIn(fields.intervalAtDay, 1, 31) === null) errors.date = { key: 'errors.intervalDateInvalid' };
  if (unit === 'year') {
    const month = wholeIn(fields.intervalAtMonth, 1, 12);
    if (month === null || wholeIn(fields.intervalAtDay, 1, daysInMonthOfAnyYear(month)) === null) {
      errors.date = { key: 'errors.intervalDateInvalid' };
    }
  }
  return errors;
}

export interface FormCheckContext {
  /** Ids of the sessions the target search last loaded. */
  loadedSessionIds: ReadonlySet<string>;
}

/** A target can be saved when it is in the loaded list or still carries its session details. */
export function unavailableTargetIds(form: Pick<ScheduledTaskForm, 'deliveryTargets'>, context: FormCheckContext): string[] {
  return form.deliveryTargets
    .filter((target) => !context.loadedSessionIds.has(target.targetSessionUuid) && !target.targetSession)
    .map((target) => target.targetSessionUuid);
}

export function validateScheduledTaskForm(form: ScheduledTaskForm, context: FormCheckContext): ScheduledTaskFormErrors {
  const errors: ScheduledTaskFormErrors = { interval: {} };
  if (form.title.trim() === '') errors.title = { key: 'formErrors.titleRequired' };
  if (form.prompt.trim() === '') errors.prompt = { key: 'formErrors.promptRequired' };
  if (form.targetAgentUuid.trim() === '') errors.agent = { key: 'formErrors.agentRequired' };
  if (form.scheduleType === 'custom') {
    errors.interval = validateIntervalFields(form);
  } else if (form.scheduleExpr.trim() === '') {
    errors.schedule = { key: 'formErrors.scheduleTimeRequired' };
    if (form.scheduleType === 'crontab') errors.cron = { key: CRON_ERROR_KEYS.required };
  } else if (form.scheduleType === 'crontab') {
    const validation = validateCronExpression(form.scheduleExpr);
    if (validation.error) errors.cron = { key: CRON_ERROR_KEYS[validation.error] };
  }
  const targets = form.deliveryEnabled ? form.deliveryTargets : [];
  if (targets.length > MAX_DELIVERY_TARGETS) errors.delivery = { key: 'delivery.maxTargets' };
  else if (unavailableTargetIds({ deliveryTargets: targets }, context).length > 0) errors.delivery = { key: 'delivery.unavailableRequired' };
  return errors;
}

export function hasFormErrors(errors: ScheduledTaskFormErrors): boolean {
  const { interval, ...rest } = errors;
  return Object.values(rest).some(Boolean) || Object.values(interval).some(Boolean);
}

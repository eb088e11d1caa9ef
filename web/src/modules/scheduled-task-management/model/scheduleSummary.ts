import { UTCDate } from '@date-fns/utc';
import { addDays } from 'date-fns';
import { parseCronExpression } from './cronExpression';
import { DEFAULT_RUN_TIME } from './intervalSpec';
import type { ScheduledTaskView, ScheduleSpec } from './scheduledJob';
import { resolveScheduleTimeZone, zonedDateParts } from './timeZone';

export type Translate = (key: string, values?: Record<string, unknown>) => string;
export type FormatDate = (value: Date | number, options: Intl.DateTimeFormatOptions) => string;

const WEEKDAY_KEYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'] as const;

/** 0 or 7 Sunday, 2 to 6 their days, anything else Monday. */
export function weekdayLabel(value: unknown, t: Translate): string {
  const number = typeof value === 'number' ? value : Number(value);
  const index = number === 7 ? 0 : Number.isInteger(number) && number >= 0 && number <= 6 ? number : 1;
  return t(`weekdayOptions.${WEEKDAY_KEYS[index]}`);
}

const isChinese = (locale: string): boolean => locale.toLowerCase().startsWith('zh');

export function englishOrdinal(day: number): string {
  const lastTwo = day % 100;
  if (lastTwo >= 11 && lastTwo <= 13) return `${day}th`;
  switch (day % 10) {
    case 1:
      return `${day}st`;
    case 2:
      return `${day}nd`;
    case 3:
      return `${day}rd`;
    default:
      return `${day}th`;
  }
}

function finiteOr(value: number | undefined, fallback: number): number {
  return value !== undefined && Number.isFinite(value) ? value : fallback;
}

export function formatScheduleSummary(spec: ScheduleSpec | null | undefined, t: Translate, locale: string): string {
  if (spec?.type === 'interval') {
    const interval = spec.interval;
    const every = finiteOr(interval?.every, 1);
    const time = interval?.at_time ?? DEFAULT_RUN_TIME;
    const day = finiteOr(interval?.at_day, 1);
    switch (interval?.unit ?? 'hour') {
      case 'hour':
        return t('scheduleSummary.intervalHour', { every });
      case 'day':
        return t('scheduleSummary.intervalDay', { every, time });
      case 'week':
        return t('scheduleSummary.intervalWeek', { every, weekday: weekdayLabel(interval?.at_weekday ?? 1, t), time });
      case 'month':
        return t('scheduleSummary.intervalMonth', { every, day, time });
      case 'year':
        return t('scheduleSummary.intervalYear', { every, month: finiteOr(interval?.at_month, 1), day, time });
    }
  }
  if (spec?.type === 'once' && spec.run_at) {
    return t('scheduleSummary.once', { time: spec.run_at.slice(11, 16) || DEFAULT_RUN_TIME });
  }
  const expression = spec?.expr?.trim() ?? '';
  if (expression === '') return t('scheduleSummary.empty');
  const parsed = parseCronExpression(expression);
  const time = parsed.time ?? DEFAULT_RUN_TIME;
  const separator = t('scheduleSummary.listSeparator');
  switch (parsed.scheduleType) {
    case 'hourly':
      return t('scheduleSummary.hourly');
    case 'daily':
      return t('scheduleSummary.daily', { time });
    case 'weekdays':
      return t('scheduleSummary.weekdays', { time });
    case 'weekly':
      return t('scheduleSummary.weekly', { days: parsed.weekdays.map((d) => weekdayLabel(d, t)).join(separator), time });
    case 'monthly': {
      const days = parsed.monthDays.map((d) =>
        isChinese(locale) ? t('scheduleSummary.monthDay', { day: Number(d) }) : englishOrdinal(Number(d)),
      );
      return t('scheduleSummary.monthly', { days: days.join(separator), time });
    }
    default:
      return t('scheduleSummary.cron', { expression: parsed.expression });
  }
}

const sameDate = (a: { year: number; month: number; day: number }, b: Date): boolean =>
  a.year === b.getUTCFullYear() && a.month === b.getUTCMonth() + 1 && a.day === b.getUTCDate();

const pad2 = (value: number): string => String(value).padStart(2, '0');

/** "Next: Today 09:00", "Next: Tomorrow 09:00" or "Next: Mar 9 09:00", in the task's zone. */
export function formatNextRunSummary(
  view: Pick<ScheduledTaskView, 'nextRunAt'>,
  t: Translate,
  formatDate: FormatDate,
  zone: string | null | undefined,
  now: number = Date.now(),
): string {
  const next = view.nextRunAt ? Date.parse(view.nextRunAt) : Number.NaN;
  if (!Number.isFinite(next)) return t('nextRunSummary.empty');
  const resolved = resolveScheduleTimeZone(zone);
  const wall = zonedDateParts(next, resolved);
  const today = zonedDateParts(now, resolved);
  const todayDate = new UTCDate(Date.UTC(today.year, today.month - 1, today.day));
  let day: string;
  if (sameDate(wall, todayDate)) day = t('nextRunSummary.today');
  else if (sameDate(wall, addDays(todayDate, 1))) day = t('nextRunSummary.tomorrow');
  else day = formatDate(next, { month: 'short', day: 'numeric', timeZone: resolved });
  return t('nextRunSummary.label', { value: `${day} ${pad2(wall.hour)}:${pad2(wall.minute)}` });
}

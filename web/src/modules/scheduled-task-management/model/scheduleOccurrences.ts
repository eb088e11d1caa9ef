import { UTCDate } from '@date-fns/utc';
import { differenceInCalendarDays, differenceInCalendarMonths, getDate, getDay, getMonth } from 'date-fns';
import { cronMinutesOfDay, expandCronField, normalizeCronExpression, validateCronExpression } from './cronExpression';
import type { ScheduledTaskView } from './scheduledJob';
import type { ZoneOffsetTable } from './zoneOffsets';

export interface ScheduleOccurrences {
  highFrequency: boolean;
  /** The common gap between runs in minutes, when the runs keep one. */
  cadence: number | null;
  /** Run instants in [from, to), ascending. */
  occurrences(from: number, to: number): number[];
}

const HOUR_MS = 3_600_000;
const NONE: ScheduleOccurrences = { highFrequency: false, cadence: null, occurrences: () => [] };

const isWholeMultiple = (distance: number, every: number): boolean => ((distance % every) + every) % every === 0;

/** Equal gaps whose wrap to the next day matches (or, past two runs, is no shorter). */
export function cronCadence(minutesOfDay: readonly number[]): number | null {
  if (minutesOfDay.length < 2) return null;
  const gap = (minutesOfDay[1] as number) - (minutesOfDay[0] as number);
  for (let i = 2; i < minutesOfDay.length; i += 1) {
    if ((minutesOfDay[i] as number) - (minutesOfDay[i - 1] as number) !== gap) return null;
  }
  const wrap = 1440 - (minutesOfDay[minutesOfDay.length - 1] as number) + (minutesOfDay[0] as number);
  if (wrap === gap || (minutesOfDay.length > 2 && wrap >= gap)) return gap;
  return null;
}

function cronOccurrences(expression: string, table: ZoneOffsetTable): ScheduleOccurrences {
  if (!validateCronExpression(expression).isValid) return NONE;
  const fields = normalizeCronExpression(expression).split(' ') as [string, string, string, string, string];
  const days = new Set(expandCronField(fields[2], 1, 31));
  const months = new Set(expandCronField(fields[3], 1, 12));
  const weekdays = new Set(expandCronField(fields[4], 0, 6));
  const minutesOfDay = cronMinutesOfDay(fields[0], fields[1]);
  const dayFilter = (wallDay: number): boolean => {
    const date = new UTCDate(wallDay);
    return days.has(getDate(date)) && months.has(getMonth(date) + 1) && weekdays.has(getDay(date));
  };
  return {
    highFrequency: minutesOfDay.length > 1,
    cadence: cronCadence(minutesOfDay),
    occurrences: (from, to) => table.walk(from, to, dayFilter, minutesOfDay, false),
  };
}

function positiveInteger(value: unknown): number | null {
  return typeof value === 'number' && Number.isInteger(value) && value >= 1 ? value : null;
}

function intervalOccurrences(view: ScheduledTaskView, table: ZoneOffsetTable): ScheduleOccurrences {
  const interval = view.schedule.interval;
  const anchor = Date.parse(view.schedule.run_at ?? view.nextRunAt ?? '');
  const every = positiveInteger(interval?.every);
  if (!interval || every === null || !Number.isFinite(anchor)) return NONE;
  if (interval.unit === 'hour') {
    const step = every * HOUR_MS;
    return {
      highFrequency: every <= 23,
      cadence: 60 * every,
      // Elapsed hours from the anchor, earlier multiples included, blind to wall-clock changes.
      occurrences: (from, to) => {
        const result: number[] = [];
        for (let k = Math.ceil((from - anchor) / step); anchor + k * step < to; k += 1) result.push(anchor + k * step);
        return result;
      },
    };
  }
  const time = /^(\d{2}):(\d{2})$/.exec(interval.at_time ?? '');
  const hour = Number(time?.[1]);
  const minute = Number(time?.[2]);
  if (!time || hour > 23 || minute > 59) return NONE;
  const anchorDay = new UTCDate(table.wallDayOf(anchor));
  const atDay = interval.at_day ?? 1;
  const atMonth = interval.at_month ?? 1;
  const dayFilter = (wallDay: number): boolean => {
    const date = new UTCDate(wallDay);
    switch (interval.unit) {
      case 'day':
        return isWholeMultiple(differenceInCalendarDays(date, anchorDay), every);
      case 'week':
        return isWholeMultiple(differenceInCalendarDays(date, anchorDay), 7 * every);
      case 'month':
        return getDate(date) === atDay && isWholeMultiple(differenceInCalendarMonths(date, anchorDay), every);
      default:
        return (
          getDate(date) === atDay &&
          getMonth(date) + 1 === atMonth &&
          isWholeMultiple(date.getUTCFullYear() - anchorDay.getUTCFullYear(), every)
        );
    }
  };
  return {
    highFrequency: false,
    cadence: null,
    occurrences: (from, to) => table.walk(from, to, dayFilter, [hour * 60 + minute], true),
  };
}

/** When a task runs, computed for display from its schedule in its zone's offset table. */
export function scheduleOccurrences(view: ScheduledTaskView, table: ZoneOffsetTable): ScheduleOccurrences {
  const schedule = view.schedule;
  switch (schedule.type) {
    case 'interval':
      return intervalOccurrences(view, table);
    case 'once': {
      const runAt = Date.parse(schedule.run_at ?? '');
      if (!Number.isFinite(runAt)) return NONE;
      return { highFrequency: false, cadence: null, occurrences: (from, to) => (runAt >= from && runAt < to ? [runAt] : []) };
    }
    default:
      return cronOccurrences(schedule.expr ?? '', table);
  }
}


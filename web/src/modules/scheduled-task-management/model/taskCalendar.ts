import { UTCDate } from '@date-fns/utc';
import { addDays, addMonths, startOfMonth, startOfWeek } from 'date-fns';
import type { ScheduledTaskView } from './scheduledJob';
import { scheduleOccurrences } from './scheduleOccurrences';
import { isValidTimeZone, zonedDateParts } from './timeZone';
import { zoneOffsetTable } from './zoneOffsets';

export const CALENDAR_GRID_DAYS = 42;

/** The wall date of now in the zone, as its UTC midnight. */
export function calendarToday(now: number, zone: string): number {
  return zoneOffsetTable(zone).wallDayOf(now);
}

/** 42 wall days from the Monday on or before the first of the day's month. */
export function calendarMonthGrid(day: number): number[] {
  const first = startOfWeek(startOfMonth(new UTCDate(day)), { weekStartsOn: 1 });
  return Array.from({ length: CALENDAR_GRID_DAYS }, (_, index) => addDays(first, index).getTime());
}

/** A month earlier or later, the day of month kept within the new month's length. */
export function shiftCalendarMonth(day: number, months: number): number {
  return addMonths(new UTCDate(day), months).getTime();
}

export interface CalendarEntry {
  task: ScheduledTaskView;
  first: number;
  last: number;
  count: number;
  highFrequency: boolean;
  cadence: number | null;
  /** Hour of the first run on the workspace clock. */
  hour: number;
}

function taskWindow(task: ScheduledTaskView): [number, number] {
  const created = Date.parse(task.createdAt ?? '');
  const runAt = task.schedule.type === 'interval' ? Date.parse(task.schedule.run_at ?? '') : Number.NaN;
  const start = Math.max(Number.isFinite(created) ? created : -Infinity, Number.isFinite(runAt) ? runAt : -Infinity);
  const expiration = Date.parse(task.expirationAt ?? '');
  return [start, Number.isFinite(expiration) ? expiration + 1 : Infinity];
}

/** The runs that the day's agenda shows: active tasks only, each inside its own window. */
export function calendarDayEntries(tasks: readonly ScheduledTaskView[], wallDay: number, workspaceZone: string): CalendarEntry[] {
  const spans = zoneOffsetTable(workspaceZone).spansOfWallDay(wallDay);
  if (spans.length === 0) return [];
  const dayStart = Math.min(...spans.map((span) => span.start));
  const dayEnd = Math.max(...spans.map((span) => span.end));
  const hourOf = (instant: number): number => zonedDateParts(instant, workspaceZone).hour;
  const entries: CalendarEntry[] = [];
  for (const task of tasks) {
    if (task.status !== 'active') continue;
    const zone = isValidTimeZone(task.schedule.timezone) ? task.schedule.timezone.trim() : workspaceZone;
    const schedule = scheduleOccurrences(task, zoneOffsetTable(zone));
    const [windowStart, windowEnd] = taskWindow(task);
    const runs = schedule.occurrences(Math.max(dayStart, windowStart), Math.min(dayEnd, windowEnd));
    if (runs.length === 0) continue;
    if (schedule.highFrequency) {
      const first = runs[0] as number;
      const last = runs[runs.length - 1] as number;
      let cadence = schedule.cadence;
      for (let i = 1; cadence !== null && i < runs.length; i += 1) {
        if ((runs[i] as number) - (runs[i - 1] as number) !== cadence * 60_000) cadence = null;
      }
      entries.push({ task, first, last, count: runs.length, highFrequency: true, cadence, hour: hourOf(first) });
    } else {
      for (const run of runs) {
        entries.push({ task, first: run, last: run, count: 1, highFrequency: false, cadence: null, hour: hourOf(run) });
      }
    }
  }
  return entries.sort((a, b) => a.first - b.first);
}

// Interval walks checked against an independent calendar: Temporal (through its polyfill) does the
// date arithmetic and the zone resolution, the walk's own rules are restated on top of it.
import { Temporal } from 'temporal-polyfill';
import { describe, expect, it } from 'vitest';
import { readScheduledTaskView, type ScheduledTaskView } from './scheduledJob';
import { scheduleOccurrences } from './scheduleOccurrences';
import { zoneOffsetTable } from './zoneOffsets';

type Interval = { unit: 'hour'; every: number } | { unit: 'day' | 'week' | 'month' | 'year'; every: number; at_time: string; at_day?: number; at_month?: number };

function mod(value: number, divisor: number): number {
  return ((value % divisor) + divisor) % divisor;
}

/** What the walk should produce, in [from, to), for an interval anchored at `anchorIso` in `zone`. */
function expected(interval: Interval, anchorIso: string, zone: string, fromIso: string, toIso: string): string[] {
  const from = Temporal.Instant.from(fromIso);
  const to = Temporal.Instant.from(toIso);
  const anchor = Temporal.Instant.from(anchorIso);
  const result: string[] = [];
  if (interval.unit === 'hour') {
    for (let t = anchor; Temporal.Instant.compare(t, to) < 0; t = t.add({ hours: interval.every })) {
      if (Temporal.Instant.compare(t, from) >= 0) result.push(t.toString({ fractionalSecondDigits: 3 }));
    }
    for (let t = anchor.subtract({ hours: interval.every }); Temporal.Instant.compare(t, from) >= 0; t = t.subtract({ hours: interval.every })) {
      if (Temporal.Instant.compare(t, to) < 0) result.unshift(t.toString({ fractionalSecondDigits: 3 }));
    }
    return result;
  }
  const anchorDate = anchor.toZonedDateTimeISO(zone).toPlainDate();
  const time = Temporal.PlainTime.from(interval.at_time);
  const last = to.subtract({ nanoseconds: 1 }).toZonedDateTimeISO(zone).toPlainDate();
  for (let day = from.toZonedDateTimeISO(zone).toPlainDate(); Temporal.PlainDate.compare(day, last) <= 0; day = day.add({ days: 1 })) {
    const days = anchorDate.until(day, { largestUnit: 'days' }).days;
    const months = (day.year - anchorDate.year) * 12 + (day.month - anchorDate.month);
    let wanted: boolean;
    switch (interval.unit) {
      case 'day':
        wanted = mod(days, interval.every) === 0;
        break;
      case 'week':
        wanted = mod(days, 7 * interval.every) === 0;
        break;
      case 'month':
        wanted = day.day === (interval.at_day ?? 1) && mod(months, interval.every) === 0;
        break;
      case 'year':
        wanted = day.day === (interval.at_day ?? 1) && day.month === (interval.at_month ?? 1) && mod(day.year - anchorDate.year, interval.every) === 0;
        break;
    }
    if (!wanted) continue;
    const wall = day.toPlainDateTime(time);
    // A repeated wall time runs once, at its first instant; a skipped one does not run.
    const zoned = wall.toZonedDateTime(zone, { disambiguation: 'earlier' });
    if (!zoned.toPlainDateTime().equals(wall)) continue;
    const instant = zoned.toInstant();
    if (Temporal.Instant.compare(instant, from) >= 0 && Temporal.Instant.compare(instant, to) < 0) {
      result.push(instant.toString({ fractionalSecondDigits: 3 }));
    }
  }
  return result;
}

function view(interval: Interval, anchorIso: string): ScheduledTaskView {
  return readScheduledTaskView({ uuid: 't', status: 'active', schedule: { type: 'interval', run_at: anchorIso, interval } }) as ScheduledTaskView;
}

function walk(interval: Interval, anchorIso: string, zone: string, fromIso: string, toIso: string): string[] {
  return scheduleOccurrences(view(interval, anchorIso), zoneOffsetTable(zone))
    .occurrences(Date.parse(fromIso), Date.parse(toIso))
    .map((t) => new Date(t).toISOString());
}

const ZONES = ['UTC', 'America/New_York', 'Europe/London', 'Australia/Sydney', 'Australia/Lord_Howe', 'America/Santiago', 'Asia/Kathmandu'];

const CASES: Array<[string, Interval, string, string, string]> = [
  ['29 February, yearly', { unit: 'year', every: 1, at_time: '09:00', at_day: 29, at_month: 2 }, '2024-02-29T12:00:00Z', '2023-01-01T00:00:00Z', '2033-01-01T00:00:00Z'],
  ['29 February, every 4 years from a leap year', { unit: 'year', every: 4, at_time: '23:30', at_day: 29, at_month: 2 }, '2024-03-01T12:00:00Z', '2019-01-01T00:00:00Z', '2037-01-01T00:00:00Z'],
  ['day 31, monthly', { unit: 'month', every: 1, at_time: '08:15', at_day: 31 }, '2026-01-31T12:00:00Z', '2025-11-01T00:00:00Z', '2027-03-01T00:00:00Z'],
  ['day 31, every 5 months', { unit: 'month', every: 5, at_time: '00:00', at_day: 31 }, '2026-01-15T12:00:00Z', '2025-01-01T00:00:00Z', '2029-01-01T00:00:00Z'],
  ['day 30 in February never', { unit: 'month', every: 1, at_time: '12:00', at_day: 30 }, '2026-01-10T12:00:00Z', '2026-01-01T00:00:00Z', '2026-04-01T00:00:00Z'],
  ['daily at a repeated or skipped hour', { unit: 'day', every: 1, at_time: '01:30' }, '2026-01-10T12:00:00Z', '2026-03-01T00:00:00Z', '2026-11-15T00:00:00Z'],
  ['daily at the hour some zones skip', { unit: 'day', every: 1, at_time: '02:30' }, '2026-01-10T12:00:00Z', '2026-03-01T00:00:00Z', '2026-11-15T00:00:00Z'],
  ['midnight every 3 days', { unit: 'day', every: 3, at_time: '00:00' }, '2026-02-01T12:00:00Z', '2025-12-20T00:00:00Z', '2026-12-31T00:00:00Z'],
  ['every 2 weeks, earlier weeks too', { unit: 'week', every: 2, at_time: '02:00' }, '2026-06-15T12:00:00Z', '2026-01-01T00:00:00Z', '2026-12-31T00:00:00Z'],
  ['every 7 elapsed hours across both changes', { unit: 'hour', every: 7 }, '2026-03-20T10:17:00Z', '2026-01-01T00:00:00Z', '2026-12-31T00:00:00Z'],
];

describe('interval walks against Temporal', () => {
  it.each(ZONES.flatMap((zone) => CASES.map(([name, ...rest]) => [`${name} in ${zone}`, zone, ...rest] as const)))(
    '%s',
    (_, zone, interval, anchor, from, to) => {
      const ours = walk(interval, anchor, zone, from, to);
      expect(ours).toEqual(expected(interval, anchor, zone, from, to));
    },
  );

  it('finds the rare dates at all (the table would pass on two empty walks)', () => {
    expect(walk(CASES[0]![1], CASES[0]![2], 'UTC', CASES[0]![3], CASES[0]![4])).toEqual([
      '2024-02-29T09:00:00.000Z',
      '2028-02-29T09:00:00.000Z',
      '2032-02-29T09:00:00.000Z',
    ]);
    // New York repeats 01:30 on 2026-11-01: one run, at the first (daylight) instant.
    expect(walk(CASES[5]![1], CASES[5]![2], 'America/New_York', '2026-11-01T04:00:00Z', '2026-11-02T04:00:00Z')).toEqual(['2026-11-01T05:30:00.000Z']);
  });
});

import { Cron } from 'croner';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { readScheduledTaskView, type ScheduledTaskView } from './scheduledJob';
import { scheduleOccurrences } from './scheduleOccurrences';
import { calendarDayEntries, calendarMonthGrid, shiftCalendarMonth } from './taskCalendar';
import { zoneOffsetAt } from './timeZone';
import { zoneOffsetTable } from './zoneOffsets';

beforeAll(() => {
  vi.stubEnv('TZ', 'Asia/Kathmandu');
});
afterAll(() => {
  vi.unstubAllEnvs();
});

const at = (iso: string): number => Date.parse(iso);
const iso = (instants: number[]): string[] => instants.map((t) => new Date(t).toISOString());

function task(schedule: unknown, extra: Record<string, unknown> = {}): ScheduledTaskView {
  return readScheduledTaskView({ uuid: 't', status: 'active', schedule, ...extra }) as ScheduledTaskView;
}

function occurrences(view: ScheduledTaskView, zone: string, from: string, to: string): string[] {
  return iso(scheduleOccurrences(view, zoneOffsetTable(zone)).occurrences(at(from), at(to)));
}

describe('daylight-saving days', () => {
  it.each([
    ['a cron run at a skipped wall time makes none', { type: 'cron', expr: '30 2 * * *' }, '2026-03-07T05:00:00Z', '2026-03-10T04:00:00Z', ['2026-03-07T07:30:00.000Z', '2026-03-09T06:30:00.000Z']],
    ['a cron run at a repeated wall time makes two', { type: 'cron', expr: '30 1 * * *' }, '2026-11-01T04:00:00Z', '2026-11-02T05:00:00Z', ['2026-11-01T05:30:00.000Z', '2026-11-01T06:30:00.000Z']],
    ['a day interval at a repeated wall time makes one', { type: 'interval', run_at: '2026-10-30T05:30:00Z', interval: { unit: 'day', every: 1, at_time: '01:30' } }, '2026-11-01T04:00:00Z', '2026-11-02T05:00:00Z', ['2026-11-01T05:30:00.000Z']],
    ['an hour interval counts elapsed hours across the change', { type: 'interval', run_at: '2026-03-08T05:00:00Z', interval: { unit: 'hour', every: 1, at_minute: 0 } }, '2026-03-08T05:00:00Z', '2026-03-08T09:00:00Z', ['2026-03-08T05:00:00.000Z', '2026-03-08T06:00:00.000Z', '2026-03-08T07:00:00.000Z', '2026-03-08T08:00:00.000Z']],
  ])('%s (New York)', (_, schedule, from, to, expected) => {
    expect(occurrences(task(schedule), 'America/New_York', from, to)).toEqual(expected);
  });

  it('handles the half-hour shift of Lord Howe Island', () => {
    // 02:00 becomes 02:30 on 2026-10-04: 02:15 does not exist that day.
    const view = task({ type: 'cron', expr: '15 2 * * *' });
    expect(occurrences(view, 'Australia/Lord_Howe', '2026-10-02T13:00:00Z', '2026-10-05T13:00:00Z')).toEqual([
      '2026-10-02T15:45:00.000Z',
      '2026-10-04T15:15:00.000Z',
    ]);
  });
});

describe('interval schedules', () => {
  it.each([
    ['earlier multiples of an hour interval are included', { type: 'interval', run_at: '2026-01-01T10:00:00Z', interval: { unit: 'hour', every: 5 } }, '2026-01-01T00:00:00Z', '2026-01-01T12:00:00Z', ['2026-01-01T00:00:00.000Z', '2026-01-01T05:00:00.000Z', '2026-01-01T10:00:00.000Z']],
    ['day 31 never falls in a 30-day month', { type: 'interval', run_at: '2026-01-31T01:00:00Z', interval: { unit: 'month', every: 1, at_time: '09:00', at_day: 31 } }, '2026-04-01T00:00:00Z', '2026-06-01T00:00:00Z', ['2026-05-31T09:00:00.000Z']],
    ['29 February comes in leap years only', { type: 'interval', run_at: '2024-02-29T09:00:00Z', interval: { unit: 'year', every: 1, at_time: '09:00', at_day: 29, at_month: 2 } }, '2025-01-01T00:00:00Z', '2029-01-01T00:00:00Z', ['2028-02-29T09:00:00.000Z']],
    ['weeks count from the anchor', { type: 'interval', run_at: '2026-01-05T09:00:00Z', interval: { unit: 'week', every: 2, at_time: '09:00', at_weekday: 1 } }, '2026-01-01T00:00:00Z', '2026-02-01T00:00:00Z', ['2026-01-05T09:00:00.000Z', '2026-01-19T09:00:00.000Z']],
    ['a malformed at_time draws nothing', { type: 'interval', run_at: '2026-01-05T09:00:00Z', interval: { unit: 'day', every: 1, at_time: '9:00' } }, '2026-01-01T00:00:00Z', '2026-02-01T00:00:00Z', []],
    ['a non-numeric every draws nothing', { type: 'interval', run_at: '2026-01-05T09:00:00Z', interval: { unit: 'day', every: 'x', at_time: '09:00' } }, '2026-01-01T00:00:00Z', '2026-02-01T00:00:00Z', []],
    ['no anchor draws nothing', { type: 'interval', interval: { unit: 'hour', every: 1 } }, '2026-01-01T00:00:00Z', '2026-02-01T00:00:00Z', []],
    ['a one-time run in range', { type: 'once', run_at: '2026-01-02T00:00:00Z' }, '2026-01-01T00:00:00Z', '2026-02-01T00:00:00Z', ['2026-01-02T00:00:00.000Z']],
    ['a cron failing a rule draws nothing', { type: 'cron', expr: '*/30 * * * *' }, '2026-01-01T00:00:00Z', '2026-01-02T00:00:00Z', []],
    ['both day fields must match', { type: 'cron', expr: '0 9 13 * 5' }, '2026-01-01T00:00:00Z', '2027-01-01T00:00:00Z', ['2026-02-13T09:00:00.000Z', '2026-03-13T09:00:00.000Z', '2026-11-13T09:00:00.000Z']],
    ['a number with a step selects that number alone', { type: 'cron', expr: '5/15 9 * * *' }, '2026-01-01T00:00:00Z', '2026-01-02T00:00:00Z', ['2026-01-01T09:05:00.000Z']],
  ])('%s', (_, schedule, from, to, expected) => {
    expect(occurrences(task(schedule), 'UTC', from, to)).toEqual(expected);
  });

  it('uses the next run as anchor when the schedule has none', () => {
    const view = task({ type: 'interval', interval: { unit: 'hour', every: 6 } }, { next_run_at: '2026-01-01T03:00:00Z' });
    expect(occurrences(view, 'UTC', '2026-01-01T00:00:00Z', '2026-01-01T12:00:00Z')).toEqual(['2026-01-01T03:00:00.000Z', '2026-01-01T09:00:00.000Z']);
  });
});

describe('frequency and cadence', () => {
  it.each([
    ['0 */2 * * *', true, 120],
    ['0 8,12,16 * * *', true, 240],
    ['0 9,17 * * *', true, null],
    ['0 0,12 * * *', true, 720],
    ['0 9 * * *', false, null],
  ])('%s', (expr, highFrequency, cadence) => {
    const schedule = scheduleOccurrences(task({ type: 'cron', expr }), zoneOffsetTable('UTC'));
    expect([schedule.highFrequency, schedule.cadence]).toEqual([highFrequency, cadence]);
  });
});

describe('against an independent cron implementation', () => {
  const zones = ['UTC', 'Asia/Shanghai', 'America/New_York', 'Europe/London', 'Australia/Sydney', 'Australia/Lord_Howe', 'America/Santiago', 'Asia/Kathmandu'];
  const expressions = ['0 9 * * *', '45 */3 * * *', '10 4-20/4 * * 1-5', '0 12 1,15 * *', '30 6 * 3,4,9,10,11 0', '0 */2 * * *', '5 10 * * 0,6', '0 7 29 2 *'];
  const windows: [string, string][] = [
    ['2026-02-25T00:00:00Z', '2026-04-20T00:00:00Z'],
    ['2026-08-25T00:00:00Z', '2026-11-10T00:00:00Z'],
  ];
  const HOUR = 3_600_000;
  // Within hours of an offset change the two readings part ways by design: ours skips a missing
  // wall time and runs a repeated one twice; the library moves or merges them.
  const nearChange = (zone: string) => (t: number) => zoneOffsetAt(t - 3 * HOUR, zone) !== zoneOffsetAt(t + 3 * HOUR, zone);

  function oracle(expr: string, zone: string, from: number, to: number): number[] {
    const job = new Cron(expr, { timezone: zone, legacyMode: false, paused: true });
    const runs: number[] = [];
    for (let next = job.nextRun(new Date(from - 1)); next && next.getTime() < to; next = job.nextRun(next)) runs.push(next.getTime());
    job.stop();
    return runs;
  }

  it.each(zones)('%s', (zone) => {
    const near = nearChange(zone);
    for (const expr of expressions) {
      for (const [fromText, toText] of windows) {
        const [from, to] = [at(fromText), at(toText)];
        const ours = scheduleOccurrences(task({ type: 'cron', expr }), zoneOffsetTable(zone)).occurrences(from, to);
        const theirs = oracle(expr, zone, from, to);
        expect(iso(ours.filter((t) => !near(t))), `${expr} in ${zone}`).toEqual(iso(theirs.filter((t) => !near(t))));
      }
    }
    // The library is slow to enumerate in a zone; a loaded machine must not turn that into a failure.
  }, 60_000);

  it.each([
    ['skipped 02:30: ours none, the library moves it to 03:30', '30 2 * * *', '2026-03-08T05:00:00Z', '2026-03-09T04:00:00Z', [], ['2026-03-08T07:30:00.000Z']],
    ['repeated 01:30: ours both, the library the first only', '30 1 * * *', '2026-11-01T04:00:00Z', '2026-11-02T05:00:00Z', ['2026-11-01T05:30:00.000Z', '2026-11-01T06:30:00.000Z'], ['2026-11-01T05:30:00.000Z']],
  ])('New York %s', (_, expr, from, to, ours, theirs) => {
    expect(iso(scheduleOccurrences(task({ type: 'cron', expr }), zoneOffsetTable('America/New_York')).occurrences(at(from), at(to)))).toEqual(ours);
    expect(iso(oracle(expr, 'America/New_York', at(from), at(to)))).toEqual(theirs);
  });
});

describe('task calendar', () => {
  const zone = 'America/New_York';
  const day = at('2026-03-08T00:00:00Z'); // the wall day 8 March

  it('draws each task inside its window on the chosen wall day', () => {
    const tasks = [
      task({ type: 'cron', expr: '0 */2 * * *', timezone: zone }, { uuid: 'frequent', created_at: '2026-03-08T17:00:00Z' }),
      task({ type: 'cron', expr: '0 9 * * *', timezone: zone }, { uuid: 'daily' }),
      task({ type: 'cron', expr: '0 9 * * *', timezone: zone }, { uuid: 'expired', expired: true }),
      task({ type: 'cron', expr: '0 9 * * *', timezone: zone }, { uuid: 'paused', status: 'paused' }),
      task({ type: 'cron', expr: '0 10 * * *', timezone: zone }, { uuid: 'ended', expiration_at: '2026-03-08T13:59:59.999Z' }),
      task({ type: 'cron', expr: '0 20 * * *', timezone: 'Bad/Zone' }, { uuid: 'fallback' }),
    ];
    const entries = calendarDayEntries(tasks, day, zone);
    expect(entries.map((e) => [e.task.taskUuid, new Date(e.first).toISOString(), e.count, e.cadence, e.hour])).toEqual([
      ['daily', '2026-03-08T13:00:00.000Z', 1, null, 9],
      ['frequent', '2026-03-08T18:00:00.000Z', 5, 120, 14],
      ['fallback', '2026-03-09T00:00:00.000Z', 1, null, 20],
    ]);
  });

  it('lays out 42 days from a Monday and keeps the day in a shorter month', () => {
    const grid = calendarMonthGrid(at('2026-03-17T00:00:00Z'));
    expect([grid.length, new Date(grid[0] as number).toISOString().slice(0, 10), new Date(grid[41] as number).toISOString().slice(0, 10)]).toEqual([42, '2026-02-23', '2026-04-05']);
    expect(new Date(shiftCalendarMonth(at('2026-01-31T00:00:00Z'), 1)).toISOString().slice(0, 10)).toBe('2026-02-28');
  });
});

// The stacked daily trend: one series per agent, bucketed by day in the report's zone.
import type { DailyUsage } from './overview';
import { startOfZonedDay } from './timeZone';

export const DAY_MS = 86_400_000;
const HALF_HOUR_MS = 1_800_000;
export const MAX_TICKS = 8;

export interface TrendSeries {
  agentUuid: string;
  values: number[];
}

export interface Trend {
  start: number;
  end: number;
  interval: number;
  bucketTimes: number[];
  series: TrendSeries[];
  axisMax: number;
  ticks: number[];
}

/** At most `max` evenly spread entries, first and last included. */
export function sampleEvenly<T>(items: readonly T[], max: number): T[] {
  if (items.length <= max) return [...items];
  const picked: T[] = [];
  for (let i = 0; i < max; i += 1) picked.push(items[Math.round((i * (items.length - 1)) / (max - 1))] as T);
  return picked;
}

export function buildTrend(rows: readonly DailyUsage[], options: { now: number; days: number; timeZone: string }): Trend {
  const interval = DAY_MS;
  const start = startOfZonedDay(options.now - (options.days - 1) * DAY_MS, options.timeZone);
  const end = options.now;
  const bucketCount = Math.max(1, Math.floor((end - start) / interval) + 1);
  const bucketTimes = Array.from({ length: bucketCount }, (_, i) => start + i * interval);

  const byAgent = new Map<string, DailyUsage[]>();
  for (const row of rows) {
    const list = byAgent.get(row.agentUuid);
    if (list) list.push(row);
    else byAgent.set(row.agentUuid, [row]);
  }
  const series: TrendSeries[] = [];
  for (const [agentUuid, points] of byAgent) {
    points.sort((a, b) => a.dayStartMs - b.dayStartMs);
    const values = new Array<number>(bucketCount).fill(0);
    for (const point of points) {
      if (point.dayStartMs < start || point.dayStartMs > end) continue;
      const index = Math.floor((point.dayStartMs - start) / interval);
      if (index >= 0 && index < bucketCount) values[index] = (values[index] ?? 0) + point.credits;
    }
    series.push({ agentUuid, values });
  }
  const axisMax = bucketCount === 1 ? bucketTimes[0]! + HALF_HOUR_MS : end + interval / 2;
  return { start, end, interval, bucketTimes, series, axisMax, ticks: sampleEvenly(bucketTimes, MAX_TICKS) };
}

const tickFormats = new Map<string, Intl.DateTimeFormat>();

/** Day and month, two digits each, in the zone and the language. */
export function tickLabel(time: number, timeZone: string, locale: string): string {
  const key = `${locale}|${timeZone}`;
  let format = tickFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { timeZone, month: '2-digit', day: '2-digit' });
    tickFormats.set(key, format);
  }
  return format.format(new Date(time));
}

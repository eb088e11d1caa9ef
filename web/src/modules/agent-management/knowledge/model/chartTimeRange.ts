export type TimeRange = [startMs: number, endMs: number];

const UNIT_MS: Readonly<Record<string, number>> = {
  s: 1_000,
  m: 60_000,
  h: 3_600_000,
  d: 86_400_000,
  w: 604_800_000,
};

const RELATIVE = /^(\d+(?:\.\d+)?)([smhdw])$/;
const PERIOD = /^(cur|pre)([dwMQY])$/;
const MONTHS_BACK = /^(\d+)M$/;
const ALIASES: Readonly<Record<string, string>> = { today: 'curd', yesterday: 'pred' };

export class ChartRangeError extends Error {}

function daysInMonth(year: number, month: number): number {
  return new Date(year, month + 1, 0).getDate();
}

function periodStart(now: Date, unit: string): Date {
  const start = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  if (unit === 'w') start.setDate(start.getDate() - ((start.getDay() + 6) % 7));
  if (unit === 'M' || unit === 'Q' || unit === 'Y') start.setDate(1);
  if (unit === 'Q') start.setMonth(start.getMonth() - (start.getMonth() % 3));
  if (unit === 'Y') start.setMonth(0);
  return start;
}

function previousPeriodStart(start: Date, unit: string): Date {
  const previous = new Date(start);
  if (unit === 'd') previous.setDate(previous.getDate() - 1);
  else if (unit === 'w') previous.setDate(previous.getDate() - 7);
  else previous.setMonth(previous.getMonth() - (unit === 'M' ? 1 : unit === 'Q' ? 3 : 12));
  return previous;
}

/** The local-time span a chart's range names at the moment `now`. */
export function resolveChartTimeRange(range: string, now: Date): TimeRange {
  const nowMs = now.getTime();
  const name = ALIASES[range] ?? range;
  const relative = RELATIVE.exec(name);
  if (relative) return [nowMs - Number(relative[1]) * (UNIT_MS[relative[2] ?? 's'] ?? 0), nowMs];
  const period = PERIOD.exec(name);
  if (period) {
    const unit = period[2] ?? 'd';
    const start = periodStart(now, unit);
    if (period[1] === 'cur') return [start.getTime(), nowMs];
    return [previousPeriodStart(start, unit).getTime(), start.getTime() - 1];
  }
  const monthsBack = MONTHS_BACK.exec(name);
  if (monthsBack) {
    const back = Number(monthsBack[1]);
    const year = now.getFullYear();
    const month = now.getMonth() - back;
    const target = new Date(year, month, 1);
    const day = Math.min(now.getDate(), daysInMonth(target.getFullYear(), target.getMonth())) + 1;
    const start = new Date(
      target.getFullYear(),
      target.getMonth(),
      day,
      now.getHours(),
      now.getMinutes(),
      now.getSeconds(),
      now.getMilliseconds(),
    );
    return [start.getTime(), nowMs];
  }
  throw new ChartRangeError(`Unsupported chart time range: ${range}`);
}

/** Whether axis labels of this range show the time of day rather than the date. */
export function rangeShowsTimeOfDay(range: string): boolean {
  const relative = RELATIVE.exec(range);
  return relative !== null && (relative[2] === 's' || relative[2] === 'm' || relative[2] === 'h');
}

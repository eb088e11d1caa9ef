export const INTERVAL_UNITS = ['hour', 'day', 'week', 'month', 'year'] as const;
export type IntervalUnit = (typeof INTERVAL_UNITS)[number];

/** The largest `every` the service accepts per unit (what fits its date range). */
export const INTERVAL_EVERY_MAX: Readonly<Record<IntervalUnit, number>> = {
  hour: 2_562_047,
  day: 3_287_181,
  week: 469_597,
  month: 107_999,
  year: 8_999,
};

export const DEFAULT_RUN_TIME = '09:00';
export const INVALID_INTERVAL_EVERY = 'invalid interval.every';

export interface IntervalSpec {
  unit: IntervalUnit;
  every: number;
  at_minute?: number;
  at_time?: string;
  at_weekday?: number;
  at_day?: number;
  at_month?: number;
}

export function isIntervalUnit(value: unknown): value is IntervalUnit {
  return typeof value === 'string' && (INTERVAL_UNITS as readonly string[]).includes(value);
}

export interface IntervalFormFields {
  intervalUnit?: string | null;
  intervalEvery?: number | string | null;
  intervalAtMinute?: number | string | null;
  intervalAtTime?: string | null;
  intervalAtWeekday?: number | string | null;
  intervalAtDay?: number | string | null;
  intervalAtMonth?: number | string | null;
}

function numberOr(value: number | string | null | undefined, fallback: number): number {
  if (value === null || value === undefined || (typeof value === 'string' && value.trim() === '')) return fallback;
  const number = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(number) ? number : fallback;
}

/** The interval of a "custom" schedule, keys written in the unit's order. */
export function buildIntervalSpec(form: IntervalFormFields): IntervalSpec {
  const unit = isIntervalUnit(form.intervalUnit) ? form.intervalUnit : 'hour';
  const every = numberOr(form.intervalEvery, Number.NaN);
  const everyValue = Number.isNaN(every) && (form.intervalEvery ?? '') === '' ? 1 : every;
  if (!Number.isInteger(everyValue) || everyValue < 1 || everyValue > INTERVAL_EVERY_MAX[unit]) {
    throw new RangeError(INVALID_INTERVAL_EVERY);
  }
  const atTime = form.intervalAtTime?.trim() || DEFAULT_RUN_TIME;
  const atDay = numberOr(form.intervalAtDay, 1);
  switch (unit) {
    case 'hour':
      return { unit, every: everyValue, at_minute: numberOr(form.intervalAtMinute, 0) };
    case 'day':
      return { unit, every: everyValue, at_time: atTime };
    case 'week':
      return { unit, every: everyValue, at_time: atTime, at_weekday: numberOr(form.intervalAtWeekday, 1) };
    case 'month':
      return { unit, every: everyValue, at_time: atTime, at_day: atDay };
    case 'year':
      return { unit, every: everyValue, at_time: atTime, at_day: atDay, at_month: numberOr(form.intervalAtMonth, 1) };
  }
}

/**
 * Reads a stored interval: the unit's keys taken only when of the right JSON type. An `every`
 * that is not a number reads as 1 in the legacy record and as NaN elsewhere, so nothing is
 * drawn for it while its summary still shows the default.
 */
export function readIntervalSpec(value: unknown, options: { legacy?: boolean } = {}): IntervalSpec | undefined {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return undefined;
  const record = value as Record<string, unknown>;
  if (!isIntervalUnit(record.unit)) return undefined;
  const spec: IntervalSpec = { unit: record.unit, every: typeof record.every === 'number' ? record.every : options.legacy ? 1 : Number.NaN };
  if (typeof record.at_minute === 'number') spec.at_minute = record.at_minute;
  if (typeof record.at_time === 'string') spec.at_time = record.at_time;
  if (typeof record.at_weekday === 'number') spec.at_weekday = record.at_weekday;
  if (typeof record.at_day === 'number') spec.at_day = record.at_day;
  if (typeof record.at_month === 'number') spec.at_month = record.at_month;
  return spec;
}

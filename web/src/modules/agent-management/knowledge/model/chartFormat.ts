import type { ChartSettings } from './drawingType';

const MAX_PRECISION = 20;
const DEFAULT_FRACTION_DIGITS = 6;

function precisionOf(settings: ChartSettings): number | undefined {
  const precision = settings['precision'];
  const number = typeof precision === 'string' && precision.trim() !== '' ? Number(precision) : precision;
  return typeof number === 'number' && Number.isInteger(number) && number >= 0 && number <= MAX_PRECISION
    ? number
    : undefined;
}

function unitOf(settings: ChartSettings): string | undefined {
  const unit = settings['globalUnit'];
  const name = Array.isArray(unit) ? (unit as unknown[])[1] : undefined;
  return typeof name === 'string' && name.trim() !== '' ? name : undefined;
}

/** A value as the chart shows it: the set precision (else at most 6 digits) and the unit. */
export function formatChartNumber(value: number, settings: ChartSettings): string {
  const precision = precisionOf(settings);
  const text = new Intl.NumberFormat('en-US', {
    useGrouping: false,
    minimumFractionDigits: precision ?? 0,
    maximumFractionDigits: precision ?? DEFAULT_FRACTION_DIGITS,
  }).format(value);
  const unit = unitOf(settings);
  return unit === undefined ? text : `${text} ${unit}`;
}

/** A time stamp in milliseconds, its scale read from its size. */
export function timestampToMs(value: number): number {
  const size = Math.abs(value);
  if (size >= 1e17) return value / 1e6;
  if (size >= 1e14) return value / 1e3;
  if (size < 1e11) return value * 1e3;
  return value;
}

/** An axis label: hour and minute for ranges of seconds, minutes or hours, else month and day. */
export function formatChartTime(ms: number, timeOfDay: boolean, locale: string): string {
  const date = new Date(ms);
  if (Number.isNaN(date.getTime())) return '';
  const options: Intl.DateTimeFormatOptions = timeOfDay
    ? { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' }
    : { month: 'short', day: 'numeric' };
  return new Intl.DateTimeFormat(locale, options).format(date);
}

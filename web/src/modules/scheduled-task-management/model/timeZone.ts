// Wall-clock arithmetic over the platform's zone database. Formatters are costly to build and
// the schedule views ask the same few zones thousands of times, so one is kept per zone.

export const DEFAULT_SCHEDULE_TIME_ZONE = 'Asia/Shanghai';

export interface WallClockParts {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

const formatters = new Map<string, Intl.DateTimeFormat | null>();

function partsFormatter(zone: string): Intl.DateTimeFormat | null {
  let formatter = formatters.get(zone);
  if (formatter === undefined) {
    try {
      formatter = new Intl.DateTimeFormat('en-US', {
        timeZone: zone,
        hourCycle: 'h23',
        era: 'short',
        year: 'numeric',
        month: 'numeric',
        day: 'numeric',
        hour: 'numeric',
        minute: 'numeric',
        second: 'numeric',
      });
    } catch {
      formatter = null;
    }
    formatters.set(zone, formatter);
  }
  return formatter;
}

/** A zone counts when, trimmed and non-empty, the zone database formats a date with it. */
export function isValidTimeZone(zone: unknown): zone is string {
  return typeof zone === 'string' && zone.trim() !== '' && partsFormatter(zone.trim()) !== null;
}

function deviceTimeZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch {
    return undefined;
  }
}

/** The given zone when valid, else the device's, else the fallback. */
export function resolveScheduleTimeZone(
  zone: string | null | undefined,
  fallback: string = DEFAULT_SCHEDULE_TIME_ZONE,
): string {
  if (isValidTimeZone(zone)) return zone.trim();
  const device = deviceTimeZone();
  if (isValidTimeZone(device)) return device;
  return fallback;
}

export function zonedDateParts(instant: number | Date, zone: string): WallClockParts {
  const ms = typeof instant === 'number' ? instant : instant.getTime();
  const formatter = partsFormatter(zone) ?? partsFormatter('UTC');
  const parts: Record<string, string> = {};
  for (const part of (formatter as Intl.DateTimeFormat).formatToParts(ms)) parts[part.type] = part.value;
  const year = Number(parts.year);
  return {
    // Years before the common era count down in the formatter; astronomical numbering keeps the arithmetic linear.
    year: parts.era === 'B' || parts.era === 'BC' ? 1 - year : year,
    month: Number(parts.month),
    day: Number(parts.day),
    hour: Number(parts.hour),
    minute: Number(parts.minute),
    second: Number(parts.second),
  };
}

/** The wall-clock parts read as if they were UTC (years 0-99 included, unlike Date.UTC). */
export function wallClockAsUtc(parts: WallClockParts): number {
  const date = new Date(0);
  date.setUTCFullYear(parts.year, parts.month - 1, parts.day);
  date.setUTCHours(parts.hour, parts.minute, parts.second, 0);
  return date.getTime();
}

/** The zone's offset at an instant, in milliseconds east of UTC. */
export function zoneOffsetAt(instant: number, zone: string): number {
  const whole = Math.floor(instant / 1000) * 1000;
  return wallClockAsUtc(zonedDateParts(whole, zone)) - whole;
}

/**
 * The instant of a wall-clock time. Two corrections by the offset at the current guess settle
 * every ordinary time; a skipped time lands one offset step away, a repeated one on either of
 * its two instants.
 */
export function zonedTimeToInstant(parts: WallClockParts, zone: string): number {
  const asUtc = wallClockAsUtc(parts);
  let guess = asUtc - zoneOffsetAt(asUtc, zone);
  guess = asUtc - zoneOffsetAt(guess, zone);
  return guess;
}

// Time-zone arithmetic without a date library: offsets come from Intl.

export const FALLBACK_TIME_ZONE = 'UTC';

export function isValidTimeZone(zone: unknown): zone is string {
  if (typeof zone !== 'string' || zone.trim() === '') return false;
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: zone });
    return true;
  } catch {
    return false;
  }
}

/** The workspace's zone when valid, else the browser's, else "UTC". */
export function resolveUsageTimeZone(workspaceZone: unknown, browserZone: unknown): string {
  if (isValidTimeZone(workspaceZone)) return workspaceZone.trim();
  if (isValidTimeZone(browserZone)) return browserZone.trim();
  return FALLBACK_TIME_ZONE;
}

export function browserTimeZone(): string | undefined {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone;
  } catch {
    return undefined;
  }
}

interface Parts {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
}

const partFormatters = new Map<string, Intl.DateTimeFormat>();

export function zonedParts(time: number, zone: string): Parts {
  let format = partFormatters.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat('en-US', {
      timeZone: zone,
      hourCycle: 'h23',
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      second: '2-digit',
    });
    partFormatters.set(zone, format);
  }
  const parts: Record<string, number> = {};
  for (const part of format.formatToParts(new Date(time))) if (part.type !== 'literal') parts[part.type] = Number(part.value);
  return { year: parts.year ?? 1970, month: parts.month ?? 1, day: parts.day ?? 1, hour: parts.hour ?? 0, minute: parts.minute ?? 0, second: parts.second ?? 0 };
}

function offsetAt(time: number, zone: string): number {
  const p = zonedParts(time, zone);
  return Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second) - Math.floor(time / 1000) * 1000;
}

/** The instant the calendar day holding `time` begins in `zone`. */
export function startOfZonedDay(time: number, zone: string): number {
  const p = zonedParts(time, zone);
  const localMidnight = Date.UTC(p.year, p.month - 1, p.day);
  let guess = localMidnight - offsetAt(localMidnight, zone);
  guess = localMidnight - offsetAt(guess, zone);
  return guess;
}

const pad = (value: number) => String(value).padStart(2, '0');

/** "YYYY-MM-DD HH:mm:ss" in the zone, 24-hour. */
export function formatZonedDateTime(time: number, zone: string): string {
  const p = zonedParts(time, zone);
  return `${p.year}-${pad(p.month)}-${pad(p.day)} ${pad(p.hour)}:${pad(p.minute)}:${pad(p.second)}`;
}

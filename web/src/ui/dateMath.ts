// Calendar arithmetic of the date input. Dates are plain {year, month (1-12), day} records
// so that time zones never shift a chosen day.

export interface CalendarDate {
  year: number;
  month: number;
  day: number;
}

const VALUE_PATTERN = /^(\d{4})-(\d{2})-(\d{2})$/;

export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

/** A "YYYY-MM-DD" value that names a real date, else null. */
export function parseDateValue(value: string | null | undefined): CalendarDate | null {
  const match = VALUE_PATTERN.exec(value ?? '');
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return { year, month, day };
}

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

export function formatDateValue(date: CalendarDate): string {
  return `${pad(date.year, 4)}-${pad(date.month)}-${pad(date.day)}`;
}

export function isChineseLocale(locale: string): boolean {
  return locale.toLowerCase().startsWith('zh');
}

export function triggerText(date: CalendarDate, locale: string): string {
  return isChineseLocale(locale) ? `${pad(date.year, 4)} / ${pad(date.month)} / ${pad(date.day)}` : formatDateValue(date);
}

/** Steps by whole months, keeping the day but never past the target month's last day. */
export function addMonths(date: CalendarDate, months: number): CalendarDate {
  const index = date.year * 12 + (date.month - 1) + months;
  const year = Math.floor(index / 12);
  const month = (index % 12) + 1;
  return { year, month, day: Math.min(date.day, daysInMonth(year, month)) };
}

/** 42 days (six weeks) starting on the Sunday on or before the first of the month. */
export function monthGrid(year: number, month: number): Array<CalendarDate & { inMonth: boolean }> {
  const first = new Date(Date.UTC(year, month - 1, 1));
  const start = Date.UTC(year, month - 1, 1 - first.getUTCDay());
  return Array.from({ length: 42 }, (_, i) => {
    const d = new Date(start + i * 86_400_000);
    const cell = { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate() };
    return { ...cell, inMonth: cell.month === month && cell.year === year };
  });
}

export function decadeStart(year: number): number {
  return Math.floor(year / 10) * 10;
}

export function today(now: Date = new Date()): CalendarDate {
  return { year: now.getFullYear(), month: now.getMonth() + 1, day: now.getDate() };
}

export function sameDate(a: CalendarDate | null, b: CalendarDate | null): boolean {
  return !!a && !!b && a.year === b.year && a.month === b.month && a.day === b.day;
}

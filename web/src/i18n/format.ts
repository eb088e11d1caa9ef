export type DateInput = Date | number | string;

function toDate(value: DateInput): Date | null {
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

// Building a number formatter costs far more than using one, and lists format a value per row:
// the formatters are kept per locale and options (date formatters are not, as they take the
// time zone of the moment they are built). The set of option shapes is small and fixed by the
// code, so the cache stays small; it is cleared should it ever grow past its bound.
const MAX_FORMATTERS = 200;
const numberFormats = new Map<string, Intl.NumberFormat>();

function numberFormat(locale: string, options: Intl.NumberFormatOptions | undefined): Intl.NumberFormat {
  const key = `${locale}\u0000${options ? JSON.stringify(options) : ''}`;
  let formatter = numberFormats.get(key);
  if (!formatter) {
    if (numberFormats.size >= MAX_FORMATTERS) numberFormats.clear();
    formatter = new Intl.NumberFormat(locale, options);
    numberFormats.set(key, formatter);
  }
  return formatter;
}

/** Formats a date, time stamp or date text; an unreadable value comes back as text. */
export function formatDate(locale: string, value: DateInput, options?: Intl.DateTimeFormatOptions): string {
  const date = toDate(value);
  if (!date) return String(value);
  return new Intl.DateTimeFormat(locale, options).format(date);
}

export function formatNumber(locale: string, value: number | bigint, options?: Intl.NumberFormatOptions): string {
  return numberFormat(locale, options).format(value);
}

export function formatCurrency(
  locale: string,
  value: number | bigint,
  currency: string,
  options?: Intl.NumberFormatOptions,
): string {
  return numberFormat(locale, { ...options, style: 'currency', currency }).format(value);
}

/** How the task-context dialog writes values: times in the reader's zone, ranges compactly, the rest as JSON. */

const EMPTY = '—';

function dateTimeFormat(locale: string, withDate: boolean): Intl.DateTimeFormat {
  return new Intl.DateTimeFormat(locale, {
    ...(withDate ? { year: 'numeric', month: '2-digit', day: '2-digit' } : {}),
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hourCycle: 'h23',
  });
}

function asDate(value: unknown): Date | undefined {
  if (typeof value === 'number' && Number.isFinite(value)) return new Date(value);
  if (typeof value === 'string' && value.trim()) {
    const date = new Date(value);
    return Number.isNaN(date.getTime()) ? undefined : date;
  }
  return undefined;
}

export function formatContextTime(value: unknown, locale: string): string {
  if (value === undefined || value === null || value === '') return EMPTY;
  const date = asDate(value);
  if (date) return dateTimeFormat(locale, true).format(date);
  return typeof value === 'string' ? value : JSON.stringify(value);
}

const sameDay = (a: Date, b: Date) => a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

export function formatTimeRange(value: unknown, locale: string): string {
  if (value === undefined || value === null) return EMPTY;
  if (Array.isArray(value) && value.length === 2 && value.every((entry) => typeof entry === 'number' && Number.isFinite(entry))) {
    const start = new Date(value[0] as number);
    const end = new Date(value[1] as number);
    const endText = sameDay(start, end) ? dateTimeFormat(locale, false).format(end) : dateTimeFormat(locale, true).format(end);
    return `${dateTimeFormat(locale, true).format(start)} — ${endText}`;
  }
  return JSON.stringify(value);
}

export function formatContextValue(value: unknown): string {
  if (value === undefined || value === null || value === '') return EMPTY;
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return JSON.stringify(value, null, 2);
}

const QUERY_KEYS = ['q', 'query', 'vql'] as const;
const HIDDEN_DETAILS: ReadonlySet<string> = new Set(['timeRange', 'contextType', 'workspaceUUIDs']);

/** The first non-blank of q, query and vql, with its language. */
export function contextQuery(details: Record<string, unknown>): { key: string; text: string; language?: string } | undefined {
  for (const key of QUERY_KEYS) {
    const value = details[key];
    if (typeof value === 'string' && value.trim()) {
      const language = typeof details.qtype === 'string' && details.qtype.trim() ? details.qtype.trim().toUpperCase() : undefined;
      return { key, text: value, ...(language ? { language } : {}) };
    }
  }
  return undefined;
}

/** Detail entries not shown elsewhere in the dialog. */
export function otherDetailEntries(details: Record<string, unknown>): [string, unknown][] {
  const query = contextQuery(details);
  return Object.entries(details).filter(([key]) => !HIDDEN_DETAILS.has(key) && key !== query?.key && !(query && key === 'qtype'));
}

/** Source entries and the technical details that the overview leaves out. */
export function sourceDetailEntries(source: Record<string, unknown>, details: Record<string, unknown>): [string, unknown][] {
  const entries = Object.entries(source).filter(([key]) => key !== 'workspace_name');
  for (const key of ['contextType', 'workspaceUUIDs']) if (key in details) entries.push([key, details[key]]);
  return entries;
}

export function systemTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
}

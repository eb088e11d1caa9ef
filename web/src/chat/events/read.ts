/**
 * Defensive readers for backend chat records. A string counts only when its trimmed text is not
 * empty, a number only when finite, an object only when it is a plain object; the placeholder
 * "mock_value" that the service's fake data leaks counts as absent wherever a text is meaningful.
 */

export type JsonRecord = Record<string, unknown>;

export const MOCK_VALUE = 'mock_value';

export function isRecord(value: unknown): value is JsonRecord {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) return false;
  const proto = Object.getPrototypeOf(value) as unknown;
  return proto === Object.prototype || proto === null;
}

/** The string when its trimmed text is not empty (returned untrimmed). */
export function readString(value: unknown): string | undefined {
  return typeof value === 'string' && value.trim() !== '' ? value : undefined;
}

/** The trimmed string when it is not empty. */
export function readTrimmed(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const text = value.trim();
  return text === '' ? undefined : text;
}

/** A trimmed, non-empty string that is not the mock placeholder. */
export function readMeaningful(value: unknown): string | undefined {
  const text = readTrimmed(value);
  return text === undefined || text === MOCK_VALUE ? undefined : text;
}

export function readNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

export function readRecord(value: unknown): JsonRecord | undefined {
  return isRecord(value) ? value : undefined;
}

export function readBoolean(value: unknown): boolean | undefined {
  return typeof value === 'boolean' ? value : undefined;
}

export function readArray(value: unknown): unknown[] | undefined {
  return Array.isArray(value) ? value : undefined;
}

export function isPositiveSafeInteger(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0;
}

/** First value of the list that a reader accepts. */
export function firstOf<T>(read: (value: unknown) => T | undefined, ...values: unknown[]): T | undefined {
  for (const value of values) {
    const result = read(value);
    if (result !== undefined) return result;
  }
  return undefined;
}

/** The payload of an event when it is an object, else the event itself. */
export function payloadOf(event: JsonRecord): JsonRecord {
  return readRecord(event.payload) ?? event;
}

/** The metadata of a payload (or of the event when the payload has none). */
export function metadataOf(event: JsonRecord): JsonRecord | undefined {
  return readRecord(payloadOf(event).metadata) ?? readRecord(event.metadata);
}

/** Texts of a list that count as strings, trimmed. */
export function readTextList(value: unknown): string[] {
  const list = readArray(value);
  if (!list) return [];
  const out: string[] = [];
  for (const entry of list) {
    const text = readTrimmed(entry);
    if (text !== undefined) out.push(text);
  }
  return out;
}

export function parsesAsDate(value: unknown): boolean {
  return typeof value === 'string' && value.trim() !== '' && Number.isFinite(Date.parse(value));
}

/** A date of epoch milliseconds; a time outside the range of dates reads as absent. */
export function dateFromMs(ms: number | undefined): Date | undefined {
  if (ms === undefined || !Number.isFinite(ms)) return undefined;
  const date = new Date(ms);
  return Number.isFinite(date.getTime()) ? date : undefined;
}

export function parseDate(value: unknown): Date | undefined {
  if (value instanceof Date) return Number.isFinite(value.getTime()) ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') return dateFromMs(Date.parse(value));
  if (typeof value === 'number') return dateFromMs(value);
  return undefined;
}

/** Monotonic client clock: the page's high-resolution clock, else the wall clock. */
export function monotonicNowMs(): number {
  return typeof performance !== 'undefined' && typeof performance.now === 'function' ? performance.now() : Date.now();
}

/** How deep a wire value the engine copies into what it hands to views, and how many parts. */
export const WIRE_VALUE_MAX_DEPTH = 32;
export const WIRE_VALUE_MAX_PARTS = 20_000;

function copyBounded(value: unknown, depth: number, budget: { parts: number }): unknown {
  if (budget.parts <= 0) return undefined;
  budget.parts -= 1;
  if (value === null || typeof value === 'string' || typeof value === 'boolean') return value;
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (depth <= 0) return undefined;
  if (Array.isArray(value)) {
    const out: unknown[] = [];
    for (const entry of value) {
      const copy = copyBounded(entry, depth - 1, budget);
      if (copy !== undefined) out.push(copy);
      if (budget.parts <= 0) break;
    }
    return out;
  }
  if (!isRecord(value)) return undefined;
  const out: JsonRecord = {};
  for (const [key, entry] of Object.entries(value)) {
    if (key === '__proto__') continue;
    const copy = copyBounded(entry, depth - 1, budget);
    if (copy !== undefined) out[key] = copy;
    if (budget.parts <= 0) break;
  }
  return out;
}

/**
 * A copy of a wire value that is plain JSON within bounds: numbers that are not finite and
 * non-JSON values are left out, parts nested deeper than `depth` or beyond the first
 * `WIRE_VALUE_MAX_PARTS` are cut, and a "__proto__" key is never copied. Views may walk, copy and
 * serialise the result freely.
 */
export function boundedJson(value: unknown, depth: number = WIRE_VALUE_MAX_DEPTH): unknown {
  return copyBounded(value, depth, { parts: WIRE_VALUE_MAX_PARTS });
}

/** `boundedJson` of a plain object, else absent. */
export function boundedRecord(value: unknown, depth: number = WIRE_VALUE_MAX_DEPTH): JsonRecord | undefined {
  return isRecord(value) ? (boundedJson(value, depth) as JsonRecord) : undefined;
}

/** The table's own entry for a key: names of prototype members ("constructor", "toString") are no entries. */
export function ownEntry<V>(table: Readonly<Record<string, V>>, key: string | undefined): V | undefined {
  return key !== undefined && Object.hasOwn(table, key) ? table[key] : undefined;
}

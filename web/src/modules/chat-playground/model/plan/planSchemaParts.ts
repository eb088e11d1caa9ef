import { z } from 'zod';

/** A required text: trimmed, not blank. */
export const text = z.string().trim().min(1);

/** An optional text: blank or not a string reads as absent. */
export const optionalText = z.preprocess((value) => (typeof value === 'string' && value.trim() ? value.trim() : undefined), z.string().optional());

export const positive = z.number().finite().gt(0);
export const optionalPositive = z.preprocess((value) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : undefined), z.number().optional());

export const textList = z.preprocess(
  (value) => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === 'string' && entry.trim() !== '').map((entry) => entry.trim()) : []),
  z.array(z.string()),
);

/** A value from a fixed set, else the fallback (which may be "absent"). */
export function oneOf<const T extends readonly [string, ...string[]]>(values: T) {
  return z.preprocess((value) => (typeof value === 'string' && (values as readonly string[]).includes(value.trim()) ? value.trim() : undefined), z.enum(values).optional());
}

/** Keeps the listed entries that belong to a fixed set, once each. */
export function filteredList<const T extends readonly [string, ...string[]]>(values: T) {
  return z.preprocess(
    (value) => (Array.isArray(value) ? [...new Set(value.filter((entry): entry is T[number] => typeof entry === 'string' && (values as readonly string[]).includes(entry)))] : []),
    z.array(z.enum(values)),
  );
}

/** Keeps the first entry of each id. */
export function uniqueById<T extends { id: string }>(list: T[]): T[] {
  const seen = new Set<string>();
  return list.filter((entry) => (seen.has(entry.id) ? false : (seen.add(entry.id), true)));
}

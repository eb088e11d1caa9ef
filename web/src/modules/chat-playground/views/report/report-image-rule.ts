import { sanitizeReportImage } from '../../model/report/sanitize-report-link';
import { isReportElement } from '../../model/report/report-values';

const IMAGE_KEYS: ReadonlySet<string> = new Set(['src', 'bgImageSrc']);

/** Image addresses inside an image-bearing component: refused ones removed, accepted ones made safe for CSS. Stops at table columns. */
export function cleanImageSources(value: unknown, depth = 0): unknown {
  if (depth > 32) return value;
  if (Array.isArray(value)) return value.map((entry) => cleanImageSources(entry, depth + 1));
  if (typeof value !== 'object' || value === null) return value;
  if (isReportElement(value) && value.typeName === 'Col') return value;
  const out: Record<string, unknown> = {};
  for (const [key, entry] of Object.entries(value)) {
    if (IMAGE_KEYS.has(key) && typeof entry === 'string') {
      const safe = sanitizeReportImage(entry);
      if (safe !== undefined) out[key] = safe;
    } else {
      out[key] = cleanImageSources(entry, depth + 1);
    }
  }
  return out;
}

const STEP_NUMBER = (position: number) =>
  new RegExp(`^(?:${position}(?:[、)）]|[.．](?!\\d))|\\(${position}\\)|（${position}）)\\s+(?=\\S)`);

/** A step title that repeats its own number ("1. Collect") loses it: the list already numbers it. */
export function stripStepNumber(title: unknown, position: number): unknown {
  return typeof title === 'string' ? title.replace(STEP_NUMBER(position), '') : title;
}

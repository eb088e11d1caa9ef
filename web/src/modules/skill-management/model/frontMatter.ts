// A Markdown file's leading YAML block, and how its values lay out as tables.
import { parse } from 'yaml';

export type PlainJson = null | boolean | number | string | PlainJson[] | { [key: string]: PlainJson };

export interface SplitMarkdown {
  frontMatter?: Record<string, PlainJson>;
  body: string;
}

const FRONT_MATTER = /^---[ \t]*\r?\n([\s\S]*?)\r?\n---[ \t]*(?:\r?\n|$)/;
// Aliases let a small text expand into a huge value; the preview accepts only a handful.
const MAX_ALIASES = 50;
const MAX_DEPTH = 24;

/** Any parsed value as plain JSON: what is not JSON becomes its text. */
export function toPlainJson(value: unknown, depth = 0): PlainJson {
  if (value === null || typeof value === 'boolean' || typeof value === 'string') return value;
  if (typeof value === 'number') return Number.isFinite(value) ? value : String(value);
  if (depth >= MAX_DEPTH) return String(value);
  if (Array.isArray(value)) return value.map((item) => toPlainJson(item, depth + 1));
  if (value instanceof Date) return value.toISOString();
  if (typeof value === 'object') {
    const out: Record<string, PlainJson> = {};
    for (const [key, item] of Object.entries(value)) out[key] = toPlainJson(item, depth + 1);
    return out;
  }
  return String(value);
}

export function splitFrontMatter(markdown: string): SplitMarkdown {
  const match = FRONT_MATTER.exec(markdown);
  if (!match) return { body: markdown };
  let parsed: unknown;
  try {
    parsed = parse(match[1] ?? '', { maxAliasCount: MAX_ALIASES, prettyErrors: false });
  } catch {
    return { body: markdown };
  }
  const plain = toPlainJson(parsed);
  if (plain === null || typeof plain !== 'object' || Array.isArray(plain)) return { body: markdown };
  return { frontMatter: plain, body: markdown.slice(match[0].length) };
}

export function isScalar(value: PlainJson): value is null | boolean | number | string {
  return value === null || typeof value !== 'object';
}

export function scalarText(value: null | boolean | number | string): string {
  return value === null ? 'null' : String(value);
}

export type MetadataLayout =
  | { kind: 'scalar'; text: string }
  | { kind: 'empty'; text: '[]' | '{}' }
  | { kind: 'rows'; items: PlainJson[] }
  | { kind: 'grid'; columns: string[]; rows: Record<string, PlainJson>[] }
  | { kind: 'pairs'; entries: [string, PlainJson][] };

function isObject(value: PlainJson): value is { [key: string]: PlainJson } {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** How one value of the front matter is drawn; `label` is the key it sits under, if any. */
export function metadataLayout(value: PlainJson, label?: string): MetadataLayout {
  if (isScalar(value)) return { kind: 'scalar', text: scalarText(value) };
  if (Array.isArray(value)) {
    if (value.length === 0) return { kind: 'empty', text: '[]' };
    if (value.every(isObject)) {
      const columns = [...new Set(value.flatMap((item) => Object.keys(item)))];
      return { kind: 'grid', columns, rows: value };
    }
    return { kind: 'rows', items: value };
  }
  const entries = Object.entries(value);
  if (entries.length === 0) return { kind: 'empty', text: '{}' };
  const nonScalar = entries.map(([, item]) => !isScalar(item));
  const oneRow =
    (entries.length === 1 && nonScalar[0] === true) ||
    (label === 'metadata' && nonScalar.every(Boolean)) ||
    (label !== undefined && label !== 'metadata' && entries.length > 1 && nonScalar.some(Boolean));
  if (oneRow) return { kind: 'grid', columns: entries.map(([key]) => key), rows: [value] };
  return { kind: 'pairs', entries };
}

const NARROW_COLUMNS = new Set(['emoji', 'bins', 'id', 'kind']);

export function isNarrowColumn(name: string): boolean {
  return NARROW_COLUMNS.has(name);
}

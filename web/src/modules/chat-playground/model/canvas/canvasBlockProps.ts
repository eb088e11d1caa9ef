import { z } from 'zod';

// Canvas blocks are agent output: every field is read leniently, and a field that does not fit reads as absent.

const text = z.preprocess((value) => (typeof value === 'number' && Number.isFinite(value) ? String(value) : value), z.string().trim().min(1)).optional().catch(undefined);
const number = z.number().finite().optional().catch(undefined);
const list = <T extends z.ZodType>(entry: T) =>
  z.preprocess((value) => (Array.isArray(value) ? value : []), z.array(entry.nullable().catch(null))).transform((entries) => entries.filter((e): e is NonNullable<z.output<T>> => e !== null && e !== undefined));

export const canvasBaseSchema = z.object({ id: text, title: text });

export const statusBlockSchema = canvasBaseSchema.extend({
  status: text, message: text, summary: text, updated_at: text,
});
export const summaryBlockSchema = canvasBaseSchema.extend({ text: text, summary: text, content: text });
export const metricsBlockSchema = canvasBaseSchema.extend({
  items: list(z.object({ label: text, value: text, unit: text, delta: text, trend: text })),
  metrics: list(z.object({ label: text, value: text, unit: text, delta: text, trend: text })),
});
export const chartBlockSchema = canvasBaseSchema.extend({
  chart_type: text,
  unit: text,
  series: list(z.object({ name: text, points: list(z.object({ x: text, y: number })) })),
});
export const tableBlockSchema = canvasBaseSchema.extend({
  columns: list(z.union([z.string(), z.object({ key: text, label: text })])),
  rows: list(z.union([z.array(z.unknown()), z.record(z.string(), z.unknown())])),
});
const stepSchema = z.object({ title: text, status: text, detail: text, description: text });
export const investigationFlowBlockSchema = canvasBaseSchema.extend({ steps: list(stepSchema) });
export const queryLedgerBlockSchema = canvasBaseSchema.extend({
  queries: list(z.object({ query: text, source: text, status: text, duration_ms: number, rows: number })),
});
export const platformLinkBlockSchema = canvasBaseSchema.extend({ url: text, label: text, description: text });
const itemSchema = z.object({ title: text, severity: text, status: text, detail: text, description: text, source: text, excerpt: text, priority: text, requested_by: text, url: text });
export const itemsBlockSchema = canvasBaseSchema.extend({ items: list(itemSchema) });
export const noteBlockSchema = canvasBaseSchema.extend({ text: text, content: text });

export type CanvasItem = z.output<typeof itemSchema>;

/** Reads a block's props with its schema; a block that is not even an object reads as empty. */
export function readBlockProps<T extends z.ZodType>(schema: T, props: unknown): z.output<T> {
  const parsed = schema.safeParse(typeof props === 'object' && props !== null && !Array.isArray(props) ? props : {});
  return (parsed.success ? parsed.data : schema.parse({})) as z.output<T>;
}

/** A cell value as text: scalars as they are, anything else as compact JSON. */
export function cellText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') return String(value);
  try {
    return JSON.stringify(value);
  } catch {
    return '';
  }
}

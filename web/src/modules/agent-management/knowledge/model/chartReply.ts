import '../../../../http/schemaPolicy';
import { z } from 'zod';

import type { KnowledgeChart } from './knowledgeChart';
import { isRecord } from './readers';

const MAX_SERIES = 5_000;
const MAX_ROWS_PER_SERIES = 200_000;

const seriesSchema = z.object({
  name: z.string().optional().catch(undefined),
  tags: z.record(z.string(), z.unknown()).optional().catch(undefined),
  columns: z.array(z.unknown()).optional().catch(undefined),
  values: z.array(z.unknown()).optional().catch(undefined),
});

const entrySchema = z.object({
  series: z.array(z.unknown()).optional().catch(undefined),
  error: z.unknown().optional(),
  query_error: z.unknown().optional(),
  query_status: z.unknown().optional(),
  is_running: z.unknown().optional(),
});

export const chartReplySchema = z.object({ data: z.array(z.unknown()).max(1_000) });

export interface ChartSeries {
  queryName: string;
  name: string;
  tags: Record<string, string>;
  columns: string[];
  values: unknown[][];
}

export class ChartQueryError extends Error {}

export const INCOMPLETE_REPLY = 'Incomplete chart query response';
export const STILL_RUNNING = 'Chart query still running';
export const QUERY_FAILED = 'Chart query failed';

function failureText(error: unknown): string {
  if (typeof error === 'string' && error.trim() !== '') return error;
  if (isRecord(error)) {
    for (const key of ['message', 'errorCode', 'error_code', 'code']) {
      const value = error[key];
      if (typeof value === 'string' && value.trim() !== '') return value;
    }
  }
  return QUERY_FAILED;
}

function readSeries(raw: unknown, queryName: string): ChartSeries | undefined {
  const parsed = seriesSchema.safeParse(raw);
  if (!parsed.success) return undefined;
  const tags: Record<string, string> = {};
  for (const [key, value] of Object.entries(parsed.data.tags ?? {})) {
    if (typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean') tags[key] = String(value);
  }
  return {
    queryName,
    name: parsed.data.name ?? '',
    tags,
    columns: (parsed.data.columns ?? []).map((column) => (typeof column === 'string' ? column : String(column))),
    values: (parsed.data.values ?? []).filter(Array.isArray).slice(0, MAX_ROWS_PER_SERIES),
  };
}

/** The series of a query reply's `content`, each marked with its query's name; failures throw. */
export function readChartReply(chart: KnowledgeChart, content: unknown): ChartSeries[] {
  const reply = chartReplySchema.safeParse(content);
  if (!reply.success || reply.data.data.length !== chart.queries.length) throw new ChartQueryError(INCOMPLETE_REPLY);
  const series: ChartSeries[] = [];
  reply.data.data.forEach((raw, index) => {
    const entry = entrySchema.safeParse(raw);
    if (!entry.success) throw new ChartQueryError(INCOMPLETE_REPLY);
    const { data } = entry;
    if (data.is_running === true) throw new ChartQueryError(STILL_RUNNING);
    const error = data.error ?? data.query_error;
    if ((error !== undefined && error !== null && error !== '') || data.query_status === 'failed') {
      throw new ChartQueryError(failureText(error));
    }
    const queryName = chart.queries[index]?.name ?? '';
    for (const item of data.series ?? []) {
      if (series.length >= MAX_SERIES) break;
      const read = readSeries(item, queryName);
      if (read) series.push(read);
    }
  });
  return series;
}

import '../../../../http/schemaPolicy';
import { z } from 'zod';

import { isRecord, readText } from './readers';
import { resolveDrawing } from './drawingType';
import { DEFAULT_CHART_RANGE, type KnowledgeChartQuery } from './knowledgeChart';
import type { NoteBlock } from './noteBlock';

const record = z.record(z.string(), z.unknown());

export const chartJsonBlockSchema = z.object({
  type: z.string().min(1, 'must not be empty'),
  name: z.string().optional(),
  queries: z.array(record).optional(),
  extend: z.object({ settings: record.optional() }).optional(),
  time: z.object({ range: z.string().optional() }).optional(),
});

export const SUPPORTED_DATASOURCE = 'quillon';

export class ChartJsonError extends Error {}


/** The `content` text of the first query's `query`: a text panel's Markdown. */
export function textPanelContent(queries: readonly Record<string, unknown>[] | undefined): unknown {
  const first = queries?.[0];
  const query = first?.['query'];
  return isRecord(query) ? query['content'] : undefined;
}

export function readChartJsonBlock(body: string): NoteBlock {
  const block = chartJsonBlockSchema.parse(JSON.parse(body) as unknown);
  const name = block.name ?? '';
  const settings = block.extend?.settings ?? {};
  if (block.type === 'text') {
    return { kind: 'text', name, content: readText(textPanelContent(block.queries)) ?? '' };
  }
  const url = settings['url'];
  if (block.type === 'picture' && typeof url === 'string') return { kind: 'picture', name, url };
  const drawing = resolveDrawing(block.type, { ...settings, currentChartType: block.type });
  if (!drawing) return { kind: 'unsupported', name, type: block.type };
  if (!block.queries || block.queries.length === 0) throw new ChartJsonError('queries must be a non-empty array');
  const queries: KnowledgeChartQuery[] = [];
  for (const entry of block.queries) {
    if (entry['checked'] === false || entry['disabled'] === true) continue;
    const query = isRecord(entry['query']) ? entry['query'] : {};
    const qtype = readText(entry['qtype']) ?? readText(query['type']) ?? 'vql';
    if (qtype !== 'vql' && qtype !== 'promql') return { kind: 'unsupported', name, type: qtype };
    const datasource = entry['datasource'];
    const q = readText(query['q']) ?? '';
    if ((datasource !== undefined && datasource !== SUPPORTED_DATASOURCE) || q.trim() === '') {
      return { kind: 'unsupported', name, type: block.type };
    }
    queries.push({ name: readText(entry['name']) ?? readText(query['code']) ?? '', qtype, q, parameters: query });
  }
  return {
    kind: 'chart',
    name,
    chart: {
      name,
      type: drawing.type,
      settings: drawing.settings,
      range: block.time?.range ?? DEFAULT_CHART_RANGE,
      queries,
    },
  };
}

import '../../../../http/schemaPolicy';
import { parse } from 'yaml';
import { z } from 'zod';

import { resolveDrawing } from './drawingType';
import { DEFAULT_CHART_RANGE, type KnowledgeChart } from './knowledgeChart';

const nonEmpty = z.string().min(1, 'must not be empty');

export const CHART_BLOCK_TYPES = ['sequence', 'singlestat', 'table', 'bar', 'histogram', 'pie'] as const;

export const chartBlockSchema = z.object({
  version: z.literal('chart/v1'),
  type: z.enum(CHART_BLOCK_TYPES),
  name: nonEmpty,
  time: z.object({ range: z.string().optional() }).optional(),
  settings: z.record(z.string(), z.unknown()).optional(),
  queries: z
    .array(
      z.object({
        code: nonEmpty,
        qtype: z.enum(['vql', 'promql']),
        q: nonEmpty,
        name: z.string().optional(),
        namespace: z.string().optional(),
      }),
    )
    .min(1),
});

/** Reads YAML with merge keys; aliases stay bounded by the library's alias limit. */
export function parseBlockYaml(body: string): unknown {
  return parse(body, { merge: true });
}

export function readChartBlock(body: string): KnowledgeChart {
  const block = chartBlockSchema.parse(parseBlockYaml(body));
  const baseSettings = { ...(block.settings ?? {}), currentChartType: block.type };
  // Every chart block type has a drawing.
  const drawing = resolveDrawing(block.type, baseSettings) ?? { type: 'line' as const, settings: baseSettings };
  return {
    name: block.name,
    type: drawing.type,
    settings: drawing.settings,
    range: block.time?.range ?? DEFAULT_CHART_RANGE,
    queries: block.queries.map((query) => ({
      name: query.name ?? query.code,
      q: query.q,
      qtype: query.qtype,
      parameters: query.namespace !== undefined ? { namespace: query.namespace } : {},
    })),
  };
}

import type { ChartSettings, DrawingType } from './drawingType';

export interface KnowledgeChartQuery {
  name: string;
  qtype: 'vql' | 'promql';
  q: string;
  parameters: Record<string, unknown>;
}

export interface KnowledgeChart {
  name: string;
  /** The drawing type. */
  type: DrawingType;
  queries: KnowledgeChartQuery[];
  /** The block's settings plus `currentChartType`, the block's own type. */
  settings: ChartSettings;
  range: string;
}

export const DEFAULT_CHART_RANGE = '1h';

export function blockTypeOf(chart: KnowledgeChart): string {
  const type = chart.settings['currentChartType'];
  return typeof type === 'string' ? type : chart.type;
}

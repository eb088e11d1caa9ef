import { queryWorkspaceQvData } from '../../../api';
import { buildChartQueryBody } from './model/chartQuery';
import { readChartReply, type ChartSeries } from './model/chartReply';
import { resolveChartTimeRange } from './model/chartTimeRange';
import type { KnowledgeChart } from './model/knowledgeChart';

export interface KnowledgeRequestOptions {
  workspace: string;
  signal?: AbortSignal;
}

function browserTimeZone(): string {
  return Intl.DateTimeFormat().resolvedOptions().timeZone;
}

/** Runs a chart's queries over its range as of now; resolves with the joined series. */
export async function queryKnowledgeChart(chart: KnowledgeChart, options: KnowledgeRequestOptions): Promise<ChartSeries[]> {
  const body = buildChartQueryBody(chart, { range: resolveChartTimeRange(chart.range, new Date()), timeZone: browserTimeZone() });
  if (!body) return [];
  const content = await queryWorkspaceQvData(body, {
    workspaceUuid: options.workspace,
    showErrorToast: false,
    ...(options.signal ? { signal: options.signal } : {}),
  });
  return readChartReply(chart, content);
}

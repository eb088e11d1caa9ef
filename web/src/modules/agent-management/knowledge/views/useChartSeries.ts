import { useEffect, useState } from 'react';

import { queryKnowledgeChart } from '../api';
import type { ChartSeries } from '../model/chartReply';
import type { KnowledgeChart } from '../model/knowledgeChart';

export type ChartSeriesState =
  | { status: 'loading' }
  | { status: 'failed'; message: string }
  | { status: 'ready'; series: ChartSeries[] };

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : '';
}

/** Queries a chart once per mount, chart change or retry; the query is aborted on unmount. */
export function useChartSeries(chart: KnowledgeChart, workspace: string, attempt: number): ChartSeriesState {
  const chartKey = JSON.stringify(chart);
  const requestKey = `${attempt}|${workspace}|${chartKey}`;
  const [settled, setSettled] = useState<{ key: string; state: ChartSeriesState } | undefined>();
  useEffect(() => {
    const controller = new AbortController();
    const setState = (state: ChartSeriesState) => setSettled({ key: requestKey, state });
    const parsed = JSON.parse(chartKey) as KnowledgeChart;
    queryKnowledgeChart(parsed, { workspace, signal: controller.signal }).then(
      (series) => {
        if (!controller.signal.aborted) setState({ status: 'ready', series });
      },
      (error: unknown) => {
        if (!controller.signal.aborted) setState({ status: 'failed', message: errorText(error) });
      },
    );
    return () => controller.abort();
  }, [chartKey, workspace, requestKey]);
  // A result belongs to the request it answered; a newer request shows loading until it settles.
  return settled?.key === requestKey ? settled.state : { status: 'loading' };
}

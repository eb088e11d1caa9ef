import { lazy, Suspense, useMemo, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, LoadingSpinner } from '../../../../ui';
import { formatChartNumber } from '../model/chartFormat';
import {
  buildChartPlot,
  buildChartTable,
  buildSinglestatTiles,
  plotHasValues,
  type ChartPlot,
  type ChartTable,
} from '../model/chartPlot';
import type { ChartSeries } from '../model/chartReply';
import type { KnowledgeChart } from '../model/knowledgeChart';
import { useChartSeries } from './useChartSeries';

const KnowledgeChartCanvas = lazy(() =>
  import('./KnowledgeChartCanvas').then((module) => ({ default: module.KnowledgeChartCanvas })),
);

const KEY = 'workspace.knowledge.chart.';
const MAX_TABLE_ROWS = 500;

function TableView({ table, chart }: { table: ChartTable; chart: KnowledgeChart }) {
  const cell = (value: ChartTable['rows'][number][number]) =>
    typeof value === 'number' ? formatChartNumber(value, chart.settings) : value === null ? '' : String(value);
  return (
    <div className="workspace-knowledge__table-wrap">
      <table className="workspace-knowledge__table">
        <thead>
          <tr>
            {table.columns.map((column) => (
              <th key={column}>{column}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {table.rows.slice(0, MAX_TABLE_ROWS).map((row, index) => (
            <tr key={index}>
              {row.map((value, column) => (
                <td key={column}>{cell(value)}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function SinglestatView({ plot, chart }: { plot: ChartPlot; chart: KnowledgeChart }) {
  return (
    <div className="workspace-knowledge__tiles">
      {buildSinglestatTiles(plot).map((tile) => (
        <div key={tile.label} className="workspace-knowledge__tile">
          <span className="workspace-knowledge__tile-value">
            {tile.value === null ? '—' : formatChartNumber(tile.value, chart.settings)}
          </span>
          <span className="workspace-knowledge__tile-label">{tile.label}</span>
        </div>
      ))}
    </div>
  );
}

function ChartBody({ chart, series }: { chart: KnowledgeChart; series: ChartSeries[] }) {
  const { t } = useLocale('agents');
  const drawing = useMemo(() => {
    if (chart.type === 'table') return { table: buildChartTable(chart, series) };
    return { plot: buildChartPlot(chart, series) };
  }, [chart, series]);
  const empty = drawing.table ? drawing.table.rows.length === 0 : !plotHasValues(drawing.plot);
  if (empty) return <p className="workspace-knowledge__chart-empty">{t(`${KEY}noData`)}</p>;
  if (drawing.table) return <TableView table={drawing.table} chart={chart} />;
  if (chart.type === 'singlestat') return <SinglestatView plot={drawing.plot} chart={chart} />;
  return (
    <Suspense fallback={<LoadingSpinner />}>
      <KnowledgeChartCanvas chart={chart} plot={drawing.plot} />
    </Suspense>
  );
}

export interface KnowledgeChartCardProps {
  chart: KnowledgeChart;
  workspace: string;
}

/** One chart of a note: its query, then its table, tiles or canvas. */
export function KnowledgeChartCard({ chart, workspace }: KnowledgeChartCardProps) {
  const { t } = useLocale('agents');
  const [attempt, setAttempt] = useState(0);
  const state = useChartSeries(chart, workspace, attempt);
  return (
    <section className="workspace-knowledge__card workspace-knowledge__chart" aria-busy={state.status === 'loading'}>
      {chart.name !== '' && <h4 className="workspace-knowledge__card-title">{chart.name}</h4>}
      {state.status === 'loading' && <LoadingSpinner />}
      {state.status === 'failed' && (
        <div className="workspace-knowledge__chart-failed" role="alert">
          <strong>{t(`${KEY}failed`)}</strong>
          {state.message !== '' && <p>{state.message}</p>}
          <Button variant="secondary" size="sm" onClick={() => setAttempt((value) => value + 1)}>
            {t(`${KEY}retry`)}
          </Button>
        </div>
      )}
      {state.status === 'ready' && <ChartBody chart={chart} series={state.series} />}
    </section>
  );
}

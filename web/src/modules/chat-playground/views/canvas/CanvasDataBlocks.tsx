import { useLocale } from '../../../../i18n';
import { cellText, chartBlockSchema, metricsBlockSchema, queryLedgerBlockSchema, readBlockProps, tableBlockSchema } from '../../model/canvas/canvasBlockProps';
import { CanvasBlockFrame } from './CanvasBlockFrame';
import { toneOf } from './CanvasTextBlocks';

export function AgentMetricsBlock({ props }: { props: Record<string, unknown> }) {
  const block = readBlockProps(metricsBlockSchema, props);
  const items = block.items.length > 0 ? block.items : block.metrics;
  return (
    <CanvasBlockFrame kind="metrics" title={block.title}>
      <dl className="chat-canvas-metrics">
        {items.map((item, index) => (
          <div key={index} className="chat-canvas-metrics__item">
            <dt>{item.label}</dt>
            <dd>
              <span className="chat-canvas-metrics__value">{item.value}</span>
              {item.unit ? <span className="chat-canvas-metrics__unit"> {item.unit}</span> : null}
              {item.delta ? <span className={`chat-canvas-metrics__delta chat-canvas-metrics__delta--${toneOf(item.trend)}`}> {item.delta}</span> : null}
            </dd>
          </div>
        ))}
      </dl>
    </CanvasBlockFrame>
  );
}

const WIDTH = 240;
const HEIGHT = 80;

/** A small line chart of each series, with its numbers in a table for screen readers and copying. */
export function AgentChartBlock({ props }: { props: Record<string, unknown> }) {
  const { t } = useLocale('chat');
  const block = readBlockProps(chartBlockSchema, props);
  const values = block.series.flatMap((series) => series.points.map((point) => point.y).filter((y): y is number => y !== undefined));
  const min = Math.min(...values, 0);
  const max = Math.max(...values, 1);
  const line = (points: { y?: number | undefined }[]) =>
    points
      .map((point, index) => (point.y === undefined ? undefined : `${((index / Math.max(points.length - 1, 1)) * WIDTH).toFixed(1)},${(HEIGHT - ((point.y - min) / (max - min || 1)) * HEIGHT).toFixed(1)}`))
      .filter(Boolean)
      .join(' ');
  return (
    <CanvasBlockFrame kind="chart" title={block.title}>
      <svg className="chat-canvas-chart" viewBox={`0 0 ${WIDTH} ${HEIGHT}`} role="img" aria-label={block.title ?? t('canvas.chart')} preserveAspectRatio="none">
        {block.series.map((series, index) => (
          <polyline key={index} className={`chat-canvas-chart__line chat-canvas-chart__line--${index % 4}`} points={line(series.points)} fill="none" strokeWidth="2" />
        ))}
      </svg>
      <details className="chat-canvas-chart__data">
        <summary>{t('canvas.chartData')}</summary>
        <table>
          <tbody>
            {block.series.map((series, index) => (
              <tr key={index}>
                <th scope="row">{series.name ?? `#${index + 1}`}</th>
                <td>{series.points.map((point) => `${point.x ?? ''} ${point.y ?? ''}`.trim()).join(', ')}{block.unit ? ` ${block.unit}` : ''}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </details>
    </CanvasBlockFrame>
  );
}

export function AgentTableBlock({ props }: { props: Record<string, unknown> }) {
  const block = readBlockProps(tableBlockSchema, props);
  const columns = block.columns.map((column) => (typeof column === 'string' ? { key: column, label: column } : { key: column.key ?? '', label: column.label ?? column.key ?? '' }));
  return (
    <CanvasBlockFrame kind="table" title={block.title}>
      <div className="chat-canvas-table" tabIndex={0}>
        <table>
          {columns.length > 0 ? (
            <thead>
              <tr>
                {columns.map((column, index) => (
                  <th key={index} scope="col">
                    {column.label}
                  </th>
                ))}
              </tr>
            </thead>
          ) : null}
          <tbody>
            {block.rows.map((row, rowIndex) => (
              <tr key={rowIndex}>
                {Array.isArray(row)
                  ? row.map((cell, index) => <td key={index}>{cellText(cell)}</td>)
                  : columns.map((column, index) => <td key={index}>{cellText(row[column.key])}</td>)}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </CanvasBlockFrame>
  );
}

export function AgentQueryLedgerBlock({ props }: { props: Record<string, unknown> }) {
  const { t } = useLocale('chat');
  const block = readBlockProps(queryLedgerBlockSchema, props);
  return (
    <CanvasBlockFrame kind="query_ledger" title={block.title}>
      <ol className="chat-canvas-list">
        {block.queries.map((query, index) => (
          <li key={index} className="chat-canvas-list__item">
            {query.query ? <code className="chat-canvas-ledger__query">{query.query}</code> : null}
            <span className="chat-canvas-block__meta">
              {[query.source, query.status, query.rows !== undefined ? t('canvas.rows', { count: query.rows }) : undefined, query.duration_ms !== undefined ? t('canvas.durationMs', { count: query.duration_ms }) : undefined]
                .filter(Boolean)
                .join(' · ')}
            </span>
          </li>
        ))}
      </ol>
    </CanvasBlockFrame>
  );
}

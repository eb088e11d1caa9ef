import type { ChartSeries } from './chartReply';
import { timestampToMs } from './chartFormat';
import { blockTypeOf, type KnowledgeChart } from './knowledgeChart';
import { readNumeric } from './readers';

export type PlotKey = number | string;

export interface PlotTrack {
  label: string;
  /** Values by key, aligned with the plot's keys; null where the track has none. */
  values: (number | null)[];
}

export interface ChartPlot {
  temporal: boolean;
  keys: PlotKey[];
  tracks: PlotTrack[];
}

export type TableCell = string | number | boolean | null;

export interface ChartTable {
  columns: string[];
  rows: TableCell[][];
}

export interface SinglestatTile {
  label: string;
  value: number | null;
}

const TEMPORAL_DRAWINGS: ReadonlySet<string> = new Set(['line', 'scatter', 'bubble', 'heatmap']);
const TRACK_SEPARATOR = ' · ';

export function isTemporalPlot(chart: KnowledgeChart): boolean {
  const blockType = blockTypeOf(chart);
  return (
    TEMPORAL_DRAWINGS.has(chart.type) ||
    blockType === 'sequence' ||
    blockType === 'histogram' ||
    chart.settings['isTimeInterval'] === true
  );
}

function keyedByTime(chart: KnowledgeChart, temporal: boolean): boolean {
  return temporal || chart.type === 'singlestat' || chart.type === 'gauge';
}

function tagLabel(series: ChartSeries): string {
  const pairs = Object.entries(series.tags).map(([key, value]) => `${key}=${value}`);
  return pairs.length > 0 ? pairs.join(', ') : series.name;
}

function joinLabel(...parts: string[]): string {
  return parts.filter((part) => part !== '').join(TRACK_SEPARATOR);
}

/** Series as keyed tracks for a plot (every drawing but the table). */
export function buildChartPlot(chart: KnowledgeChart, seriesList: readonly ChartSeries[]): ChartPlot {
  const temporal = isTemporalPlot(chart);
  const byTime = keyedByTime(chart, temporal);
  const keyOrder = new Map<string, PlotKey>();
  const tracks = new Map<string, Map<string, number | null>>();
  for (const series of seriesList) {
    const timeIndex = series.columns.indexOf('time');
    const tags = tagLabel(series);
    const valueColumns: number[] = [];
    series.columns.forEach((_, column) => {
      if (column !== timeIndex && series.values.some((row) => readNumeric(row[column]) !== undefined)) {
        valueColumns.push(column);
      }
    });
    const labelColumn = series.columns.findIndex(
      (_, column) =>
        column !== timeIndex &&
        !valueColumns.includes(column) &&
        series.values.some((row) => typeof row[column] === 'string'),
    );
    for (const column of valueColumns) {
      const label = joinLabel(series.queryName, series.columns[column] ?? '', temporal || byTime ? tags : '');
      const track = tracks.get(label) ?? new Map<string, number | null>();
      tracks.set(label, track);
      for (const row of series.values) {
        const time = timeIndex >= 0 ? readNumeric(row[timeIndex]) : undefined;
        const labelText = labelColumn >= 0 && typeof row[labelColumn] === 'string' ? row[labelColumn] : undefined;
        const key: PlotKey =
          byTime && time !== undefined ? timestampToMs(time) : (labelText ?? (tags !== '' ? tags : label));
        const id = `${typeof key}:${key}`;
        if (!keyOrder.has(id)) keyOrder.set(id, key);
        track.set(id, readNumeric(row[column]) ?? null);
      }
    }
  }
  const entries = [...keyOrder.entries()];
  if (temporal && entries.every(([, key]) => typeof key === 'number')) {
    entries.sort(([, a], [, b]) => (a as number) - (b as number));
  }
  return {
    temporal,
    keys: entries.map(([, key]) => key),
    tracks: [...tracks.entries()].map(([label, values]) => ({
      label,
      values: entries.map(([id]) => values.get(id) ?? null),
    })),
  };
}

export function plotHasValues(plot: ChartPlot): boolean {
  return plot.tracks.some((track) => track.values.some((value) => value !== null));
}

function cell(value: unknown): TableCell {
  if (value === null || typeof value === 'string' || typeof value === 'boolean') return value;
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  return value === undefined ? null : JSON.stringify(value) ?? null;
}

/** A table of the series: the chosen columns that exist (else all, tags included), one row per value row. */
export function buildChartTable(chart: KnowledgeChart, seriesList: readonly ChartSeries[]): ChartTable {
  const available: string[] = [];
  const add = (name: string) => {
    if (!available.includes(name)) available.push(name);
  };
  for (const series of seriesList) {
    series.columns.forEach(add);
    Object.keys(series.tags).forEach(add);
  }
  const chosen = chart.settings['showColumns'];
  const columns = Array.isArray(chosen)
    ? chosen.filter((name): name is string => typeof name === 'string' && available.includes(name))
    : [];
  const shown = columns.length > 0 ? columns : available;
  const rows: TableCell[][] = [];
  for (const series of seriesList) {
    for (const row of series.values) {
      rows.push(
        shown.map((name) => {
          const index = series.columns.indexOf(name);
          if (index >= 0) return cell(row[index]);
          return series.tags[name] ?? null;
        }),
      );
    }
  }
  return { columns: shown, rows };
}

/** One tile per track with its latest non-null value. */
export function buildSinglestatTiles(plot: ChartPlot): SinglestatTile[] {
  const numericKeys = plot.keys.every((key) => typeof key === 'number');
  return plot.tracks.map((track) => {
    let best: { key: number; value: number } | undefined;
    track.values.forEach((value, index) => {
      if (value === null) return;
      const key = numericKeys ? (plot.keys[index] as number) : index;
      if (best === undefined || key >= best.key) best = { key, value };
    });
    return { label: track.label, value: best?.value ?? null };
  });
}

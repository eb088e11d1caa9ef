import type { ChartConfiguration, ChartDataset, TooltipItem } from 'chart.js';

import { formatChartNumber, formatChartTime } from './chartFormat';
import type { ChartPlot } from './chartPlot';
import { buildSinglestatTiles } from './chartPlot';
import { rangeShowsTimeOfDay } from './chartTimeRange';
import type { KnowledgeChart } from './knowledgeChart';
import { withAlpha } from './chartCells';

export interface CanvasTheme {
  palette: readonly string[];
  border: string;
  text: string;
  grid: string;
  accent: string;
  background: string;
}

const AREA_TYPES: ReadonlySet<unknown> = new Set(['area', 'areaLine', 'stackArea', 'area-line']);
const STACK_TYPES: ReadonlySet<unknown> = new Set(['stackArea', 'stackBar', 'stack']);
const DEFAULT_GAUGE_MAX = 100;

/** The series colours: the chart's own valid palette, else the theme's. */
export function seriesColours(chart: KnowledgeChart, theme: CanvasTheme, isColour: (value: string) => boolean): readonly string[] {
  const own = chart.settings['seriesPalette'];
  const valid = Array.isArray(own) ? own.filter((value): value is string => typeof value === 'string' && isColour(value)) : [];
  return valid.length > 0 ? valid : theme.palette;
}

function colourAt(colours: readonly string[], index: number): string {
  return colours[index % colours.length] ?? '#888888';
}

function keyLabels(chart: KnowledgeChart, plot: ChartPlot, locale: string): string[] {
  const timeOfDay = rangeShowsTimeOfDay(chart.range);
  return plot.keys.map((key) =>
    typeof key === 'number' && plot.temporal ? formatChartTime(key, timeOfDay, locale) : String(key),
  );
}

function legendShown(chart: KnowledgeChart, plot: ChartPlot): boolean {
  const { settings } = chart;
  if (settings['hideLegend'] === true || chart.type === 'gauge') return false;
  if (settings['showLegend'] === true) return true;
  const pie = chart.type === 'pie' || chart.type === 'doughnut';
  return (pie || plot.tracks.length > 1) && settings['showLegend'] !== false;
}

function lastValue(values: readonly (number | null)[]): number {
  for (let index = values.length - 1; index >= 0; index -= 1) {
    const value = values[index];
    if (value !== null && value !== undefined) return value;
  }
  return 0;
}

function sliceData(plot: ChartPlot): { labels: string[]; values: number[] } | undefined {
  if (plot.tracks.length === 1) return undefined;
  return { labels: plot.tracks.map((track) => track.label), values: plot.tracks.map((track) => lastValue(track.values)) };
}

/** The Chart.js configuration of a plot (heatmap and hexgon draw their cells in a plugin of their own). */
export function chartCanvasConfig(
  chart: KnowledgeChart,
  plot: ChartPlot,
  theme: CanvasTheme,
  colours: readonly string[],
  locale: string,
): ChartConfiguration {
  const { settings } = chart;
  const labels = keyLabels(chart, plot, locale);
  const format = (value: number) => formatChartNumber(value, settings);
  const tooltip = {
    callbacks: {
      label: (item: TooltipItem<'line'>) => {
        const raw = item.raw as unknown;
        const value = typeof raw === 'number' ? raw : typeof raw === 'object' && raw !== null && 'y' in raw ? Number((raw as { y: unknown }).y) : Number.NaN;
        const name = item.dataset.label ?? item.label;
        return Number.isFinite(value) ? `${name}: ${format(value)}` : name;
      },
    },
  };
  const legend = {
    display: legendShown(chart, plot),
    position: settings['legendPostion'] === 'right' ? ('right' as const) : ('bottom' as const),
    labels: { color: theme.text },
  };
  const base = { animation: false as const, responsive: true, maintainAspectRatio: false };
  const axis = { ticks: { color: theme.text, maxRotation: 0, autoSkip: true }, grid: { color: theme.grid } };

  if (chart.type === 'pie' || chart.type === 'doughnut' || chart.type === 'gauge') {
    const slices = sliceData(plot);
    const sliceLabels = slices?.labels ?? labels;
    const values = slices?.values ?? (plot.tracks[0]?.values.map((value) => value ?? 0) ?? []);
    if (chart.type === 'gauge') {
      const max = typeof settings['max'] === 'number' && settings['max'] > 0 ? settings['max'] : DEFAULT_GAUGE_MAX;
      const latest = buildSinglestatTiles(plot)[0]?.value ?? 0;
      const gauge: ChartConfiguration<'doughnut'> = {
        type: 'doughnut',
        data: {
          labels: [plot.tracks[0]?.label ?? '', ''],
          datasets: [{ data: [Math.min(latest, max), Math.max(max - latest, 0)], backgroundColor: [colourAt(colours, 0), theme.grid], borderColor: theme.border }],
        },
        options: { ...base, rotation: -90, circumference: 180, plugins: { legend: { display: false }, tooltip: tooltip as never } },
      };
      return gauge as unknown as ChartConfiguration;
    }
    return {
      type: chart.type,
      data: {
        labels: sliceLabels,
        datasets: [{ data: values, backgroundColor: sliceLabels.map((_, index) => colourAt(colours, index)), borderColor: theme.border }],
      },
      options: { ...base, plugins: { legend, tooltip: tooltip as never } },
    };
  }

  const area = AREA_TYPES.has(settings['chartType']);
  const stacked = settings['isStack'] === true || STACK_TYPES.has(settings['chartType']);
  const spanGaps = settings['connectNulls'] !== false;
  const horizontal = settings['direction'] === 'horizontal';

  if (chart.type === 'scatter' || chart.type === 'bubble' || chart.type === 'heatmap' || chart.type === 'hexgon') {
    const cellsOnly = chart.type === 'heatmap' || chart.type === 'hexgon';
    const datasets = cellsOnly
      ? []
      : plot.tracks.map((track, index) => ({
          label: track.label,
          data: track.values.flatMap((value, position) => {
            const key = plot.keys[position];
            const x = typeof key === 'number' ? key : position;
            return value === null ? [] : [chart.type === 'bubble' ? { x, y: value, r: 5 } : { x, y: value }];
          }),
          backgroundColor: colourAt(colours, index),
          borderColor: colourAt(colours, index),
        }));
    return {
      type: chart.type === 'bubble' ? 'bubble' : 'scatter',
      data: { datasets: datasets as ChartDataset<'scatter'>[] },
      options: {
        ...base,
        plugins: { legend: { ...legend, display: !cellsOnly && legend.display }, tooltip: { ...(tooltip as object), enabled: !cellsOnly } },
        scales: cellsOnly
          ? { x: { display: false }, y: { display: false } }
          : {
              x: { ...axis, ticks: { ...axis.ticks, callback: (value: string | number) => (plot.temporal ? formatChartTime(Number(value), rangeShowsTimeOfDay(chart.range), locale) : String(value)) } },
              y: { ...axis, ticks: { ...axis.ticks, callback: (value: string | number) => format(Number(value)) } },
            },
      },
    };
  }

  const type = chart.type === 'radar' ? 'radar' : chart.type === 'bar' ? 'bar' : 'line';
  const datasets = plot.tracks.map((track, index) => {
    const colour = colourAt(colours, index);
    const points = track.values.filter((value) => value !== null).length;
    return {
      label: track.label,
      data: track.values,
      borderColor: colour,
      backgroundColor: area ? withAlpha(colour, 0.3) : colour,
      fill: area ? (stacked ? 'stack' : 'origin') : false,
      spanGaps,
      pointRadius: type === 'line' && points > 1 ? 0 : 3,
      borderWidth: type === 'bar' ? 0 : 2,
      ...(stacked ? { stack: 'stack' } : {}),
    };
  });
  if (type === 'radar') {
    return {
      type: 'radar',
      data: { labels, datasets: datasets as ChartDataset<'radar'>[] },
      options: { ...base, plugins: { legend, tooltip: tooltip as never }, scales: { r: { ticks: { color: theme.text, backdropColor: 'transparent' }, grid: { color: theme.grid }, angleLines: { color: theme.grid }, pointLabels: { color: theme.text } } } },
    };
  }
  const valueAxis = { ...axis, stacked, ticks: { ...axis.ticks, callback: (value: string | number) => format(Number(value)) } };
  const keyAxis = { ...axis, stacked };
  return {
    type,
    data: { labels, datasets: datasets as ChartDataset<'line'>[] },
    options: {
      ...base,
      indexAxis: type === 'bar' && horizontal ? 'y' : 'x',
      plugins: { legend, tooltip: tooltip as never },
      scales: type === 'bar' && horizontal ? { x: valueAxis, y: keyAxis } : { x: keyAxis, y: valueAxis },
    },
  } as ChartConfiguration;
}

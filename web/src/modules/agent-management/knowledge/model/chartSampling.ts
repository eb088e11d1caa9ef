import { readNumeric, readText, isRecord } from './readers';
import type { ChartSettings } from './drawingType';
import { blockTypeOf, type KnowledgeChart, type KnowledgeChartQuery } from './knowledgeChart';

/** Interval steps, in seconds, an automatic interval is rounded up to. */
export const INTERVAL_LADDER_SECONDS: readonly number[] = [
  0.001, 0.01, 0.05, 0.1, 0.5, 1, 10, 20, 30, 60, 300, 600, 900, 1800, 3600, 21_600, 43_200, 86_400, 604_800,
  2_592_000,
];

const DENSITY_POINTS: Readonly<Record<string, number>> = { lower: 60, low: 180, medium: 360, high: 720 };
const UNIT_SECONDS: Readonly<Record<string, number>> = {
  ms: 0.001,
  s: 1,
  m: 60,
  h: 3600,
  d: 86_400,
  w: 604_800,
};
const BAR_POINT_CAP = 100;

export function roundUpToLadder(seconds: number): number {
  return INTERVAL_LADDER_SECONDS.find((step) => step >= seconds) ?? seconds;
}

export function isTimeSeriesChart(chart: KnowledgeChart): boolean {
  return chart.settings['isTimeInterval'] !== false && blockTypeOf(chart) !== 'histogram';
}

function positive(value: unknown): number | undefined {
  const number = readNumeric(value);
  return number !== undefined && number > 0 ? number : undefined;
}

export function chartPointCount(chart: KnowledgeChart, query: KnowledgeChartQuery): number | undefined {
  const settings: ChartSettings = chart.settings;
  const timeSeries = isTimeSeriesChart(chart);
  const explicit = positive(query.parameters['maxPointCount']) ?? (timeSeries ? positive(settings['maxPointCount']) : undefined);
  if (explicit !== undefined) return explicit;
  const density = readText(query.parameters['density']) ?? readText(settings['density']);
  const byDensity = density !== undefined ? DENSITY_POINTS[density] : undefined;
  if (byDensity !== undefined) return byDensity;
  if (!timeSeries) return undefined;
  return chart.type === 'heatmap' ? 60 : 720;
}

function intervalSetting(chart: KnowledgeChart, query: KnowledgeChartQuery): unknown {
  const settings = chart.settings;
  const own = query.parameters['interval'];
  if (own !== undefined && own !== null && own !== '') return own;
  const selected = isTimeSeriesChart(chart) ? settings['selectTimeInterval'] : undefined;
  if (selected !== undefined && selected !== null && selected !== '') return selected;
  const interval = settings['timeInterval'];
  return isRecord(interval) ? interval['type'] : interval;
}

/** The query interval in seconds, or undefined when the chart sets none. */
export function chartInterval(
  chart: KnowledgeChart,
  query: KnowledgeChartQuery,
  spanMs: number,
  pointCount: number | undefined,
): number | undefined {
  const setting = intervalSetting(chart, query);
  if (setting === 'auto' || setting === 'default') {
    const barOfSequence = chart.type === 'bar' && blockTypeOf(chart) === 'sequence';
    const points = barOfSequence ? Math.min(pointCount ?? BAR_POINT_CAP, BAR_POINT_CAP) : pointCount;
    if (points === undefined || points <= 0) return undefined;
    return roundUpToLadder(spanMs / 1000 / points);
  }
  if (typeof setting === 'number') return setting > 0 && Number.isFinite(setting) ? setting : undefined;
  if (typeof setting !== 'string') return undefined;
  const match = /^(\d+(?:\.\d+)?)(ms|s|m|h|d|w)$/.exec(setting.trim());
  if (!match) return positive(setting);
  return Number(match[1]) * (UNIT_SECONDS[match[2] ?? 's'] ?? 1);
}

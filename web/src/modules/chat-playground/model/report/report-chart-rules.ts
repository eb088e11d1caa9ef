import { REPORT_LIMITS, type ReportFallbackReason } from './report-limits';
import { isBlankText, isElementOf, isFiniteNumber, uniqueTexts, type ReportElement } from './report-values';

export const CHART_COMPONENTS: ReadonlySet<string> = new Set([
  'LineChart', 'AreaChart', 'BarChart', 'HorizontalBarChart', 'SingleStackedBarChart', 'PieChart', 'RadarChart', 'RadialChart', 'ScatterChart',
]);

const CLOCK = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/;
const DATE = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?(Z|[+-]\d{2}:\d{2})?)?$/;

type TimeKind = 'clock' | 'instant' | 'wall';

function readTime(label: string): { kind: TimeKind; value: number } | undefined {
  const clock = CLOCK.exec(label);
  if (clock) {
    const hours = Number(clock[1]);
    const minutes = Number(clock[2]);
    const seconds = clock[3] === undefined ? 0 : Number(clock[3]);
    if (hours >= 24 || minutes >= 60 || seconds >= 60) return undefined;
    return { kind: 'clock', value: hours * 3600 + minutes * 60 + seconds };
  }
  const date = DATE.exec(label);
  if (!date) return undefined;
  const zone = date[8];
  const text = `${date[1]}-${date[2]}-${date[3]}T${date[4] ?? '00'}:${date[5] ?? '00'}:${date[6] ?? '00'}.${(date[7] ?? '0').padEnd(3, '0')}${zone ?? 'Z'}`;
  const value = Date.parse(text);
  if (!Number.isFinite(value)) return undefined;
  return { kind: zone ? 'instant' : 'wall', value };
}

/** Labels that all read as times of one kind must rise strictly. */
function timeOrderHolds(labels: readonly string[]): boolean {
  const times = labels.map(readTime);
  const first = times[0];
  if (!first || times.some((time) => !time || time.kind !== first.kind)) return true;
  for (let i = 1; i < times.length; i += 1) if (times[i]!.value <= times[i - 1]!.value) return false;
  return true;
}

function scatterRule(chart: ReportElement): ReportFallbackReason | undefined {
  const datasets = chart.props.datasets;
  if (!Array.isArray(datasets) || datasets.length === 0) return 'parse';
  if (datasets.length > REPORT_LIMITS.chartSeries) return 'quota';
  if (!datasets.every((set) => isElementOf(set, 'ScatterSeries'))) return 'parse';
  const series = datasets as ReportElement[];
  if (!uniqueTexts(series.map((set) => set.props.name))) return 'parse';
  for (const set of series) {
    const points = set.props.points;
    if (!Array.isArray(points) || points.length === 0) return 'parse';
    if (points.length > REPORT_LIMITS.chartPoints) return 'quota';
    for (const point of points) {
      if (!isElementOf(point, 'Point')) return 'parse';
      const { x, y, z } = point.props;
      if (!isFiniteNumber(x) || !isFiniteNumber(y) || (z !== undefined && z !== null && !isFiniteNumber(z))) return 'parse';
    }
  }
  return undefined;
}

function sliceChart(chart: ReportElement, labels: unknown[]): { labels: unknown[]; values: unknown } {
  if (chart.props.values !== undefined && chart.props.values !== null) return { labels, values: chart.props.values };
  if (!labels.every((label) => isElementOf(label, 'Slice'))) return { labels: [undefined], values: undefined };
  const slices = labels as ReportElement[];
  return { labels: slices.map((slice) => slice.props.category), values: slices.map((slice) => slice.props.value) };
}

/** The chart limits and shapes; undefined when the chart passes. */
export function chartRule(chart: ReportElement): ReportFallbackReason | undefined {
  if (chart.typeName === 'ScatterChart') return scatterRule(chart);
  const rawLabels = chart.props.labels;
  const timeline = chart.typeName === 'LineChart' || chart.typeName === 'AreaChart';
  if (!Array.isArray(rawLabels) || rawLabels.length < (timeline ? 2 : 1)) return 'parse';
  if (rawLabels.length > REPORT_LIMITS.chartPoints) return 'quota';
  const sliced = chart.typeName === 'PieChart' || chart.typeName === 'RadialChart';
  const { labels, values } = sliced ? sliceChart(chart, rawLabels) : { labels: rawLabels, values: chart.props.values };
  if (!uniqueTexts(labels)) return 'parse';
  if (timeline && !timeOrderHolds(labels as string[])) return 'time_order';
  if (sliced || chart.typeName === 'SingleStackedBarChart') {
    if (!Array.isArray(values) || values.length !== labels.length || !values.every((value) => isFiniteNumber(value) && value >= 0)) return 'parse';
    if (chart.typeName !== 'RadialChart') {
      const sum = (values as number[]).reduce((total, value) => total + value, 0);
      if (!Number.isFinite(sum) || sum <= 0) return 'parse';
    }
    return undefined;
  }
  const series = chart.props.series;
  if (!Array.isArray(series) || series.length === 0) return 'parse';
  if (series.length > REPORT_LIMITS.chartSeries) return 'quota';
  const height = chart.props.height;
  if (height !== undefined && height !== null && (!isFiniteNumber(height) || height < 120 || height > 480)) return 'quota';
  const seen = new Set<string>();
  for (const entry of series) {
    if (!isElementOf(entry, 'Series')) return 'parse';
    const category = entry.props.category;
    if (isBlankText(category) || category === 'category' || category === '__proto__' || seen.has(category as string)) return 'parse';
    seen.add(category as string);
    const points = entry.props.values;
    if (!Array.isArray(points) || points.length !== labels.length || !points.every(isFiniteNumber)) return 'parse';
  }
  return undefined;
}

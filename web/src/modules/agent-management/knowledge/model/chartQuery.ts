import { chartInterval, chartPointCount } from './chartSampling';
import type { TimeRange } from './chartTimeRange';
import { blockTypeOf, type KnowledgeChart, type KnowledgeChartQuery } from './knowledgeChart';
import { readText, type JsonRecord } from './readers';

/** Query parameters passed through to the service as they stand. */
export const PASSED_QUERY_PARAMETERS = [
  'namespace',
  'interval_unit',
  'slimit',
  'limit',
  'offset',
  'filters',
  'conditions',
  'funcList',
  'groupBy',
  'indexes',
  'disableMultipleField',
  'promqlType',
  'orderby',
  'sorder_by',
] as const;

export const DEFAULT_SEQUENCE_SLIMIT = 20;

export interface ChartQueryBody {
  queries: { qtype: KnowledgeChartQuery['qtype']; query: JsonRecord }[];
}

export interface ChartQueryContext {
  range: TimeRange;
  timeZone: string;
}

function nonEmptyText(value: unknown): string | undefined {
  const text = readText(value)?.trim();
  return text === undefined || text === '' ? undefined : text;
}

function workspaceList(value: unknown): string[] {
  const entries = typeof value === 'string' ? value.split(',') : Array.isArray(value) ? value : [];
  return entries.flatMap((entry) => {
    const text = nonEmptyText(entry);
    return text === undefined ? [] : [text];
  });
}

function addWorkspaces(query: JsonRecord, parameters: JsonRecord, settings: JsonRecord): void {
  const source =
    parameters['workspaceUUIDs'] ??
    parameters['workspaceUUID'] ??
    (settings['changeWorkspace'] !== false ? settings['workspaceUUID'] : undefined);
  const workspaces = workspaceList(source);
  if (workspaces.length === 0) return;
  query['workspaceUUIDs'] = workspaces;
  const region =
    nonEmptyText(parameters['targetRegion']) ??
    nonEmptyText(parameters['regionCode']) ??
    nonEmptyText(settings['regionCode']);
  if (region !== undefined) query['targetRegion'] = region;
}

function positiveNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : undefined;
}

function addMainMeasurementSort(query: JsonRecord, parameters: JsonRecord, settings: JsonRecord): number | undefined {
  const sort = settings['mainMeasurementSort'];
  const limit = positiveNumber(settings['mainMeasurementLimit']);
  if ((sort !== 'top' && sort !== 'bottom') || limit === undefined) return undefined;
  const existing = Array.isArray(parameters['funcList']) ? (parameters['funcList'] as unknown[]) : [];
  const kept = existing.filter(
    (entry): entry is string => typeof entry === 'string' && entry !== sort && !entry.startsWith(`${sort}:`),
  );
  const field = nonEmptyText(settings['mainMeasurementField']);
  query['funcList'] = [...kept, [sort, String(limit), ...(field !== undefined ? [field] : [])].join(':')];
  return limit;
}

function buildQuery(chart: KnowledgeChart, query: KnowledgeChartQuery, context: ChartQueryContext): JsonRecord {
  const { settings } = chart;
  const parameters = query.parameters;
  const [start, end] = context.range;
  const pointCount = chartPointCount(chart, query);
  const interval = chartInterval(chart, query, end - start, pointCount);
  const body: JsonRecord = {
    q: query.q,
    timeRange: [start, end],
    tz: context.timeZone,
    ...(pointCount !== undefined ? { maxPointCount: pointCount } : {}),
    ...(interval !== undefined ? { interval } : {}),
    align_time: settings['disabledAlignTime'] !== true,
  };
  for (const key of PASSED_QUERY_PARAMETERS) {
    if (parameters[key] !== undefined) body[key] = parameters[key];
  }
  addWorkspaces(body, parameters, settings);
  if (query.qtype === 'promql' && parameters['promqlType'] === undefined) {
    body['promqlType'] = settings['promqlType'] ?? 'rangeQuery';
  }
  const sortLimit = chart.type === 'table' ? undefined : addMainMeasurementSort(body, parameters, settings);
  if (parameters['slimit'] === undefined) {
    if (sortLimit !== undefined) body['slimit'] = sortLimit;
    else if (blockTypeOf(chart) === 'sequence') body['slimit'] = settings['slimit'] ?? DEFAULT_SEQUENCE_SLIMIT;
  }
  if (chart.type === 'table' && parameters['disableMultipleField'] === undefined) body['disableMultipleField'] = false;
  return body;
}

/** The body of POST /api/v1/workspace/qv/query_data for a chart, or undefined when it has no query. */
export function buildChartQueryBody(chart: KnowledgeChart, context: ChartQueryContext): ChartQueryBody | undefined {
  if (chart.queries.length === 0) return undefined;
  return { queries: chart.queries.map((query) => ({ qtype: query.qtype, query: buildQuery(chart, query, context) })) };
}

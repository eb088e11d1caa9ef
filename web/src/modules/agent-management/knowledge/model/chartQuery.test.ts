import { describe, expect, it } from 'vitest';

import { buildChartQueryBody } from './chartQuery';
import { chartInterval, roundUpToLadder } from './chartSampling';
import type { DrawingType } from './drawingType';
import type { KnowledgeChart, KnowledgeChartQuery } from './knowledgeChart';

const HOUR = 3_600_000;
const CONTEXT = { range: [0, HOUR] as [number, number], timeZone: 'Asia/Shanghai' };

function chart(
  blockType: string,
  type: DrawingType,
  settings: Record<string, unknown> = {},
  query: Partial<KnowledgeChartQuery> = {},
): KnowledgeChart {
  return {
    name: 'c',
    type,
    range: '1h',
    settings: { ...settings, currentChartType: blockType },
    queries: [{ name: 'A', qtype: 'vql', q: 'M::cpu', parameters: {}, ...query }],
  };
}

function firstQuery(target: KnowledgeChart): Record<string, unknown> {
  return buildChartQueryBody(target, CONTEXT)?.queries[0]?.query ?? {};
}

describe('interval ladder', () => {
  it.each([
    [0.0005, 0.001],
    [0.001, 0.001],
    [0.2, 0.5],
    [5, 10],
    [61, 300],
    [3601, 21_600],
    [2_592_000, 2_592_000],
    [3_000_000, 3_000_000],
  ])('%d s → %d s', (seconds, expected) => {
    expect(roundUpToLadder(seconds)).toBe(expected);
  });

  it.each([
    ['auto over 720 points', { selectTimeInterval: 'auto' }, {}, 'line', 'sequence', 10],
    ['auto by density', { timeInterval: { type: 'auto' }, density: 'lower' }, {}, 'line', 'sequence', 60],
    ['bar of a sequence caps at 100 points', { timeInterval: 'default' }, {}, 'bar', 'sequence', 60],
    ['query interval wins', { selectTimeInterval: 'auto' }, { interval: '5m' }, 'line', 'sequence', 300],
    ['milliseconds', {}, { interval: '500ms' }, 'line', 'sequence', 0.5],
    ['plain seconds', { timeInterval: 30 }, {}, 'line', 'sequence', 30],
    ['select ignored outside time series', { selectTimeInterval: 60, isTimeInterval: false }, {}, 'bar', 'bar', undefined],
    ['nothing set', {}, {}, 'line', 'sequence', undefined],
  ] as const)('%s', (_, settings, parameters, type, blockType, expected) => {
    const target = chart(blockType, type, settings, { parameters });
    const query = target.queries[0] as KnowledgeChartQuery;
    const points = query.parameters['maxPointCount'] as number | undefined;
    const body = firstQuery(target);
    expect(body['interval']).toBe(expected);
    expect(chartInterval(target, query, HOUR, points ?? (body['maxPointCount'] as number | undefined))).toBe(expected);
  });
});

describe('buildChartQueryBody', () => {
  it('sends the range, zone, points and alignment', () => {
    expect(buildChartQueryBody(chart('sequence', 'line'), CONTEXT)).toEqual({
      queries: [
        {
          qtype: 'vql',
          query: {
            q: 'M::cpu',
            timeRange: [0, HOUR],
            tz: 'Asia/Shanghai',
            maxPointCount: 720,
            align_time: true,
            slimit: 20,
          },
        },
      ],
    });
  });

  it('needs no request without queries', () => {
    expect(buildChartQueryBody({ ...chart('table', 'table'), queries: [] }, CONTEXT)).toBeUndefined();
  });

  it.each([
    ['heatmap points', chart('heatmap', 'heatmap'), { maxPointCount: 60 }],
    ['histogram is no time series', chart('histogram', 'bar'), { maxPointCount: undefined }],
    ['density', chart('bar', 'bar', { density: 'high', isTimeInterval: false }), { maxPointCount: 720 }],
    ['query points', chart('sequence', 'line', { maxPointCount: 10 }, { parameters: { maxPointCount: 5 } }), { maxPointCount: 5 }],
    ['alignment off', chart('bar', 'bar', { disabledAlignTime: true }), { align_time: false }],
    ['passes parameters', chart('bar', 'bar', {}, { parameters: { namespace: 'metric', groupBy: ['host'], other: 1 } }), { namespace: 'metric', groupBy: ['host'], other: undefined }],
    ['workspaces from a text', chart('bar', 'bar', {}, { parameters: { workspaceUUID: ' a, ,b ', regionCode: 'cn' } }), { workspaceUUIDs: ['a', 'b'], targetRegion: 'cn' }],
    ['workspaces from settings', chart('bar', 'bar', { workspaceUUID: ['w1'], regionCode: 'eu' }), { workspaceUUIDs: ['w1'], targetRegion: 'eu' }],
    ['workspace switch off', chart('bar', 'bar', { workspaceUUID: 'w1', changeWorkspace: false }), { workspaceUUIDs: undefined }],
    ['blank region dropped', chart('bar', 'bar', {}, { parameters: { workspaceUUIDs: ['x'], targetRegion: ' ' } }), { workspaceUUIDs: ['x'], targetRegion: undefined }],
    ['promql default', chart('bar', 'bar', {}, { qtype: 'promql' }), { promqlType: 'rangeQuery' }],
    ['promql from settings', chart('bar', 'bar', { promqlType: 'instantQuery' }, { qtype: 'promql' }), { promqlType: 'instantQuery' }],
    ['sequence slimit from settings', chart('sequence', 'line', { slimit: 5 }), { slimit: 5 }],
    ['own slimit kept', chart('sequence', 'line', {}, { parameters: { slimit: 3 } }), { slimit: 3 }],
    [
      'main measurement sort',
      chart('sequence', 'line', { mainMeasurementSort: 'top', mainMeasurementLimit: 5, mainMeasurementField: 'usage' }, { parameters: { funcList: ['top:9', 'abs', 7] } }),
      { funcList: ['abs', 'top:5:usage'], slimit: 5 },
    ],
    ['sort without field', chart('bar', 'bar', { mainMeasurementSort: 'bottom', mainMeasurementLimit: 3 }), { funcList: ['bottom:3'], slimit: 3 }],
    ['no sort for tables', chart('table', 'table', { mainMeasurementSort: 'top', mainMeasurementLimit: 3 }), { funcList: undefined, disableMultipleField: false }],
    ['table keeps its own field flag', chart('table', 'table', {}, { parameters: { disableMultipleField: true } }), { disableMultipleField: true }],
  ])('%s', (_, target, expected) => {
    const query = firstQuery(target);
    for (const [key, value] of Object.entries(expected)) expect([key, query[key]]).toEqual([key, value]);
  });
});

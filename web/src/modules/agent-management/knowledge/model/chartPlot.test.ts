import { describe, expect, it } from 'vitest';

import { formatChartNumber, formatChartTime, timestampToMs } from './chartFormat';
import { buildChartPlot, buildChartTable, buildSinglestatTiles, plotHasValues } from './chartPlot';
import type { ChartSeries } from './chartReply';
import type { DrawingType } from './drawingType';
import type { KnowledgeChart } from './knowledgeChart';

function chart(type: DrawingType, blockType: string, settings: Record<string, unknown> = {}): KnowledgeChart {
  return { name: 'c', type, range: '1h', settings: { ...settings, currentChartType: blockType }, queries: [] };
}

const series = (overrides: Partial<ChartSeries>): ChartSeries => ({
  queryName: 'A',
  name: 'cpu',
  tags: {},
  columns: ['time', 'usage'],
  values: [],
  ...overrides,
});

describe('buildChartPlot', () => {
  it('keys a temporal plot by time, sorted, with the tags in the label', () => {
    const plot = buildChartPlot(chart('line', 'sequence'), [
      series({ tags: { host: 'a', dc: 'x' }, values: [[2000, '3'], [1000, 1]] }),
      series({ tags: { host: 'b' }, values: [[1500, 7], [1000, null]] }),
    ]);
    expect(plot.temporal).toBe(true);
    expect(plot.keys).toEqual([1_000_000, 1_500_000, 2_000_000]);
    expect(plot.tracks).toEqual([
      { label: 'A · usage · host=a, dc=x', values: [1, null, 3] },
      { label: 'A · usage · host=b', values: [null, 7, null] },
    ]);
  });

  it('keys a bar chart by its label column and leaves tags out of track labels', () => {
    const plot = buildChartPlot(chart('bar', 'bar'), [
      series({ columns: ['time', 'service', 'count', 'note'], values: [[1, 'api', 4, null], [1, 'web', '5', null]] }),
    ]);
    expect(plot.keys).toEqual(['api', 'web']);
    expect(plot.tracks).toEqual([{ label: 'A · count', values: [4, 5] }]);
  });

  it('falls back to the tag label, then the series name as the key', () => {
    const tagged = buildChartPlot(chart('pie', 'pie'), [
      series({ tags: { host: 'a' }, columns: ['v'], values: [[1]] }),
      series({ tags: { host: 'b' }, columns: ['v'], values: [[2]] }),
    ]);
    expect(tagged.keys).toEqual(['host=a', 'host=b']);
    const named = buildChartPlot(chart('pie', 'pie'), [series({ columns: ['v'], values: [[1]] })]);
    expect(named.keys).toEqual(['cpu']);
  });

  it('reads a singlestat by time and picks the latest value', () => {
    const target = chart('singlestat', 'singlestat');
    const plot = buildChartPlot(target, [series({ tags: { host: 'a' }, values: [[3, null], [2, 8], [1, 9]] })]);
    expect(plot.temporal).toBe(false);
    expect(buildSinglestatTiles(plot)).toEqual([{ label: 'A · usage · host=a', value: 8 }]);
  });

  it('knows when there is nothing to draw', () => {
    expect(plotHasValues(buildChartPlot(chart('line', 'sequence'), []))).toBe(false);
    expect(plotHasValues(buildChartPlot(chart('line', 'sequence'), [series({ values: [[1, 'x']] })]))).toBe(false);
  });

  it('builds a plot of 100,000 points', () => {
    const values = Array.from({ length: 100_000 }, (_, index) => [1_700_000_000_000 + index * 1000, index % 97]);
    const plot = buildChartPlot(chart('line', 'sequence'), [series({ values })]);
    expect(plot.keys).toHaveLength(100_000);
    expect(plot.tracks[0]?.values[96]).toBe(96);
  });

  it('survives non-numeric time stamps', () => {
    const plot = buildChartPlot(chart('line', 'sequence'), [series({ values: [['soon', 1], [5, 2]] })]);
    // Mixed keys keep their order of arrival.
    expect(plot.keys).toEqual(['cpu', 5000]);
  });
});

describe('buildChartTable', () => {
  const data = [
    series({ tags: { host: 'a' }, columns: ['time', 'usage'], values: [[1, 2], [2, { n: 1 }]] }),
    series({ tags: { host: 'b' }, columns: ['time', 'load'], values: [[1, 0.5]] }),
  ];
  it('shows every column and tag by default, tags filling their column', () => {
    expect(buildChartTable(chart('table', 'table'), data)).toEqual({
      columns: ['time', 'usage', 'host', 'load'],
      rows: [
        [1, 2, 'a', null],
        [2, '{"n":1}', 'a', null],
        [1, null, 'b', 0.5],
      ],
    });
  });
  it('shows the chosen columns that exist', () => {
    const table = buildChartTable(chart('table', 'table', { showColumns: ['host', 'missing', 'usage'] }), data);
    expect(table.columns).toEqual(['host', 'usage']);
  });
});

describe('formats', () => {
  it.each([
    [1.23456789, {}, '1.234568'],
    [2, {}, '2'],
    [2, { precision: 2 }, '2.00'],
    [2.555, { precision: '1' }, '2.6'],
    [2.5, { precision: 21 }, '2.5'],
    [1234567, { globalUnit: ['custom', 'ms'] }, '1234567 ms'],
    [3, { globalUnit: ['custom', ''] }, '3'],
  ])('%d with %j', (value, settings, expected) => {
    expect(formatChartNumber(value, settings)).toBe(expected);
  });

  it.each([
    [1_700_000_000, 1_700_000_000_000],
    [1_700_000_000_000, 1_700_000_000_000],
    [1_700_000_000_000_000, 1_700_000_000_000],
    [1_700_000_000_000_000_000, 1_700_000_000_000],
  ])('time stamp %d', (value, expected) => {
    expect(timestampToMs(value)).toBe(expected);
  });

  it('labels axes by time of day or by date', () => {
    const ms = new Date(2026, 2, 15, 9, 5).getTime();
    expect(formatChartTime(ms, true, 'en-US')).toBe('09:05');
    expect(formatChartTime(ms, false, 'en-US')).toBe('Mar 15');
    expect(formatChartTime(Number.NaN, false, 'en-US')).toBe('');
  });
});

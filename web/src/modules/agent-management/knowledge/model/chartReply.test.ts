import { describe, expect, it } from 'vitest';

import { readChartReply } from './chartReply';
import type { KnowledgeChart } from './knowledgeChart';

const CHART: KnowledgeChart = {
  name: 'c',
  type: 'line',
  range: '1h',
  settings: {},
  queries: [
    { name: 'A', qtype: 'vql', q: 'a', parameters: {} },
    { name: 'B', qtype: 'vql', q: 'b', parameters: {} },
  ],
};
const SERIES = { name: 'cpu', tags: { host: 'h1' }, columns: ['time', 'v'], values: [[1, 2]] };

describe('readChartReply', () => {
  it('joins the series of every entry, marked with their query', () => {
    const series = readChartReply(CHART, { data: [{ series: [SERIES] }, { series: [SERIES, 'junk'] }] });
    expect(series.map((item) => [item.queryName, item.tags])).toEqual([
      ['A', { host: 'h1' }],
      ['B', { host: 'h1' }],
    ]);
  });

  it.each([
    ['too few entries', { data: [{ series: [] }] }, 'Incomplete chart query response'],
    ['not an object', 'nope', 'Incomplete chart query response'],
    ['running', { data: [{ is_running: true }, {}] }, 'Chart query still running'],
    ['text error', { data: [{}, { error: 'bad vql' }] }, 'bad vql'],
    ['error message', { data: [{ query_error: { message: 'timeout', code: 'E1' } }, {}] }, 'timeout'],
    ['error code', { data: [{ error: { errorCode: 'E1' } }, {}] }, 'E1'],
    ['failed status', { data: [{ query_status: 'failed' }, {}] }, 'Chart query failed'],
  ])('%s', (_, content, message) => {
    expect(() => readChartReply(CHART, content)).toThrow(message);
  });
});

import { describe, expect, it } from 'vitest';

import { chartCanvasConfig, seriesColours, type CanvasTheme } from './chartCanvasConfig';
import { cellAxisLabel, cellColour, hexgonCells } from './chartCells';
import type { ChartPlot } from './chartPlot';
import type { DrawingType } from './drawingType';
import type { KnowledgeChart } from './knowledgeChart';

const THEME: CanvasTheme = { palette: ['#111111', '#222222'], border: '#cccccc', text: '#333333', grid: '#eeeeee', accent: '#3963ff', background: '#ffffff' };
const PLOT: ChartPlot = {
  temporal: true,
  keys: [1_000, 2_000],
  tracks: [
    { label: 'A · v · host=a', values: [1, 2] },
    { label: 'A · v · host=b', values: [3, null] },
  ],
};
const ONE_TRACK: ChartPlot = { temporal: false, keys: ['x', 'y'], tracks: [{ label: 'A · v', values: [5, 7] }] };

function chart(type: DrawingType, settings: Record<string, unknown> = {}): KnowledgeChart {
  return { name: 'c', type, range: '1h', settings, queries: [] };
}

interface CanvasOptions {
  animation?: unknown;
  indexAxis?: string;
  circumference?: number;
  plugins: { legend: { display: boolean; position: string } };
  scales: { y: { stacked?: boolean } };
}

// The configuration is a plain object; reading it needs no Chart.js types here.
function config(target: KnowledgeChart, plot: ChartPlot = PLOT) {
  return chartCanvasConfig(target, plot, THEME, THEME.palette, 'en-US') as unknown as {
    type: string;
    data: { labels?: string[]; datasets: Record<string, unknown>[] };
    options: CanvasOptions;
  };
}

describe('chartCanvasConfig', () => {
  it('draws without animation, one dataset per track in palette order', () => {
    const line = config(chart('line'));
    expect(line.options.animation).toBe(false);
    expect(line.data.datasets.map((set) => set['borderColor'])).toEqual(['#111111', '#222222']);
    expect(line.data.datasets[0]?.['pointRadius']).toBe(0);
    expect(line.data.datasets[1]?.['pointRadius']).toBe(3);
  });

  it.each([
    [{}, true, 'bottom'],
    [{ showLegend: false }, false, 'bottom'],
    [{ hideLegend: true, showLegend: true }, false, 'bottom'],
    [{ legendPostion: 'right' }, true, 'right'],
  ])('legend for %j', (settings, display, position) => {
    const legend = config(chart('line', settings)).options.plugins.legend;
    expect([legend.display, legend.position]).toEqual([display, position]);
  });

  it('hides the legend of a single track unless asked', () => {
    expect(config(chart('bar'), ONE_TRACK).options.plugins.legend.display).toBe(false);
    expect(config(chart('bar', { showLegend: true }), ONE_TRACK).options.plugins.legend.display).toBe(true);
  });

  it('stacks, fills and turns bars on their side as set', () => {
    const stacked = config(chart('line', { chartType: 'stackArea', connectNulls: false }));
    expect(stacked.data.datasets[0]).toMatchObject({ fill: 'stack', stack: 'stack', spanGaps: false });
    expect(stacked.options.scales.y.stacked).toBe(true);
    const horizontal = config(chart('bar', { direction: 'horizontal' }), ONE_TRACK);
    expect(horizontal.options.indexAxis).toBe('y');
  });

  it('draws pie slices in the whole palette, and a gauge as a half doughnut of the latest value', () => {
    const pie = config(chart('pie'), ONE_TRACK);
    expect(pie.data.datasets[0]?.['backgroundColor']).toEqual(['#111111', '#222222']);
    const gauge = config(chart('gauge', { max: 10 }), ONE_TRACK);
    expect(gauge.type).toBe('doughnut');
    expect(gauge.options.circumference).toBe(180);
    expect(gauge.data.datasets[0]?.['data']).toEqual([7, 3]);
  });

  it('keeps only valid colours of a chart palette', () => {
    const own = chart('line', { seriesPalette: ['#ff0000', 'not a colour', 7] });
    expect(seriesColours(own, THEME, (value) => value.startsWith('#'))).toEqual(['#ff0000']);
    expect(seriesColours(chart('line'), THEME, () => true)).toBe(THEME.palette);
  });
});

describe('chart cells', () => {
  it('lays a honeycomb of ceil(√(2n)) columns with odd rows shifted', () => {
    const grid = hexgonCells({ temporal: false, keys: ['a', 'b', 'c', 'd', 'e'], tracks: [{ label: 't', values: [1, 2, 3, 4, 5] }] });
    expect(grid.columns).toBe(4);
    expect(grid.cells.map((cell) => [cell.x, cell.y])).toEqual([[0, 0], [1, 0], [2, 0], [3, 0], [0.5, 1]]);
  });

  it.each([
    [5, { levelArr: [{ min: 0, max: 5, color: 'green' }, { min: 5, max: 10, color: 'red' }] }, true, 'red'],
    [5, { levelArr: [{ min: 0, max: 5, color: 'green' }, { auto: true, color: 'x' }] }, true, 'green'],
    [10, { gradualColor: { levels: [{ min: 0, max: 1, color: 'a' }, { min: 1, max: 2, color: 'b' }] } }, false, 'b'],
    [0, {}, false, 'rgb(215, 224, 255)'],
    [10, {}, false, 'rgb(57, 99, 255)'],
    [0, { gradualColor: { colorKey: 'interpolateYlOrBr' } }, false, 'rgb(255, 255, 229)'],
  ])('colour of %d with %j', (value, settings, hexgon, expected) => {
    expect(cellColour(value, { min: 0, max: 10 }, settings, hexgon, '#3963ff', '#ffffff')).toBe(expected);
  });

  it.each([
    ['A · v · host=web-1, region=eu-central', 'eu-central'],
    ['A · v · service=a-very-long-service-name', 'a-very-long-s…'],
    ['A · v', 'A · v'],
  ])('axis label of %j', (label, expected) => {
    expect(cellAxisLabel(label)).toBe(expected);
  });
});

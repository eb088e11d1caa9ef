// A note holding one of every drawing the note reader makes, and where each one's drawing is.

const chart = (type: string, name: string, q: string, extra = '') =>
  [
    '```chart',
    'version: chart/v1',
    `type: ${type}`,
    `name: ${name}`,
    ...(extra === '' ? [] : [extra]),
    'queries:',
    `  - { code: A, qtype: vql, q: "${q}" }`,
    '```',
  ].join('\n');

const chartJson = (type: string, name: string, q: string, settings: Record<string, unknown> = {}) =>
  ['```chart_json', JSON.stringify({ type, name, queries: [{ qtype: 'vql', query: { q, code: 'A' } }], extend: { settings } }), '```'].join('\n');

const CPU = 'M::cpu:(avg(usage_total)) BY host';
const ENDPOINTS = 'L::checkout:(count(*), avg(duration)) BY endpoint';

/** What a drawing shows its content in: a canvas, a table, tiles, or the card as a whole. */
export type DrawingPart = 'canvas' | 'table' | 'tiles' | 'card';

export interface Drawing {
  /** The card's heading, or a text only that card holds. */
  title: string;
  part: DrawingPart;
  /** For a drawing shown by the card as a whole: the card's own class. */
  card?: string;
  block: string;
}

export const DRAWINGS: readonly Drawing[] = [
  { title: 'Line of CPU', part: 'canvas', block: chart('sequence', 'Line of CPU', CPU, 'settings: { chartType: areaLine }') },
  { title: 'Bars of CPU', part: 'canvas', block: chart('bar', 'Bars of CPU', ENDPOINTS) },
  { title: 'Histogram of CPU', part: 'canvas', block: chart('histogram', 'Histogram of CPU', CPU) },
  { title: 'Top endpoints', part: 'canvas', block: chartJson('toplist', 'Top endpoints', ENDPOINTS) },
  { title: 'Pie of endpoints', part: 'canvas', block: chart('pie', 'Pie of endpoints', ENDPOINTS) },
  { title: 'Ring of endpoints', part: 'canvas', block: chartJson('pie', 'Ring of endpoints', ENDPOINTS, { chartType: 'ring' }) },
  { title: 'Scatter of CPU', part: 'canvas', block: chartJson('scatter', 'Scatter of CPU', CPU) },
  { title: 'Bubbles of CPU', part: 'canvas', block: chartJson('bubble', 'Bubbles of CPU', CPU) },
  { title: 'Radar of endpoints', part: 'canvas', block: chartJson('radar', 'Radar of endpoints', ENDPOINTS) },
  { title: 'Gauge of CPU', part: 'canvas', block: chartJson('gauge', 'Gauge of CPU', CPU) },
  { title: 'Heatmap of load', part: 'canvas', block: chartJson('heatmap', 'Heatmap of load', 'M::system:(avg(load5)) BY host') },
  { title: 'Hexagons of load', part: 'canvas', block: chartJson('hexgon', 'Hexagons of load', 'M::system:(avg(load1)) BY host') },
  { title: 'Endpoint table', part: 'table', block: chart('table', 'Endpoint table', ENDPOINTS) },
  { title: 'Error rate', part: 'tiles', block: chart('singlestat', 'Error rate', CPU, 'settings: { globalUnit: [percent, "%"], precision: 2 }') },
  {
    title: 'disk-check',
    part: 'card',
    card: 'workspace-knowledge__runbook',
    block: [
      '```runbook',
      'version: 1',
      'name: disk-check',
      'description: Free space on a full volume.',
      'steps:',
      '  - { id: check, type: task, prompt: Check usage with df -h. }',
      '  - { id: verify, type: decision, prompt: Below 80 %?, routes: [{ id: ok, matches: yes, steps: [{ id: close, type: task, prompt: Close it. }] }] }',
      '```',
    ].join('\n'),
  },
  { title: 'Failing query', part: 'card', card: 'workspace-knowledge__chart', block: chart('sequence', 'Failing query', 'M::cpu:(avg(x)) fault:failed') },
  { title: 'Request map', part: 'card', card: 'workspace-knowledge__card--unsupported', block: chartJson('topology', 'Request map', 'T::*') },
  { title: 'Broken chart', part: 'card', card: 'workspace-knowledge__card--error', block: '```chart\nversion: chart/v1\ntype: sequence\nname: Broken chart\nqueries: [ {\n```' },
];

export const DRAWING_NOTE = `Every drawing a note can hold.\n\n${DRAWINGS.map((drawing) => drawing.block).join('\n\n')}\n`;

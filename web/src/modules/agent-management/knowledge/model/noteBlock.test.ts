import { describe, expect, it } from 'vitest';

import { parseNoteBlock } from './noteBlock';

const RUNBOOK = `version: 1
name: restart-api
description: Restart the API
inputs:
  service: { description: Which service }
steps:
  - id: check
    type: task
    prompt: Check health
  - id: fan
    type: parallel
    branches:
      - id: east
        access: { reads: ["host:east"] }
        steps: [{ id: east-logs, type: task, prompt: Read east logs }]
      - id: west
        steps: [{ id: west-logs, type: task, prompt: Read west logs }]
  - id: decide
    type: decision
    prompt: Is it broken?
    routes:
      - id: yes
        matches: broken
        steps: [{ id: restart, type: task, prompt: Restart }]
    otherwise:
      id: no
      steps: [{ id: report, type: task, prompt: Report }]
`;

function runbookError(body: string): string | undefined {
  const block = parseNoteBlock('runbook', body, body);
  return block.kind === 'error' ? block.message : undefined;
}

describe('runbook blocks', () => {
  it('flattens steps depth-first with their contexts', () => {
    const block = parseNoteBlock('runbook', RUNBOOK, RUNBOOK);
    expect(block.kind).toBe('runbook');
    if (block.kind !== 'runbook') return;
    expect(block.runbook.inputs).toEqual(['service']);
    expect(block.runbook.steps.map((step) => [step.id, step.prompt, step.branchCount, step.contexts])).toEqual([
      ['check', 'Check health', undefined, []],
      ['fan', '', 2, []],
      ['east-logs', 'Read east logs', undefined, [{ kind: 'branch', name: 'east' }]],
      ['west-logs', 'Read west logs', undefined, [{ kind: 'branch', name: 'west' }]],
      ['decide', 'Is it broken?', undefined, []],
      ['restart', 'Restart', undefined, [{ kind: 'route', name: 'broken' }]],
      ['report', 'Report', undefined, [{ kind: 'otherwise' }]],
    ]);
  });

  it.each([
    ['duplicate id inside a branch', RUNBOOK.replace('id: west-logs', 'id: check'), 'Duplicate Runbook step ID: check'],
    ['unknown key', RUNBOOK.replace('description: Restart the API', 'owner: me'), 'Unrecognized key: "owner"'],
    ['bad name', RUNBOOK.replace('name: restart-api', 'name: Restart'), 'name — must match ^[a-z][a-z0-9-]*$'],
    ['blank prompt', RUNBOOK.replace('prompt: Check health', 'prompt: "  "'), 'steps.0.prompt — must not be blank'],
    ['one branch', RUNBOOK.replace(/ {6}- id: west\n.*\n/, ''), 'steps.1.branches'],
    ['bad access entry', RUNBOOK.replace('"host:east"', '"host"'), 'steps.1.branches.0.access.reads.0'],
    ['version 2', RUNBOOK.replace('version: 1', 'version: 2'), 'version'],
    ['agents out of order', `${RUNBOOK}agents: { max_concurrent: 3, max_total: 2 }\n`, 'agents.max_concurrent — max_concurrent must not exceed max_total'],
    ['malformed yaml', 'steps: [', undefined],
  ])('%s', (_, body, message) => {
    const error = runbookError(body);
    expect(error).toBeDefined();
    if (message !== undefined) expect(error).toContain(message);
  });

  it('allows merge keys', () => {
    const body = `base: &base\n  type: task\n  prompt: Go\nversion: 1\nname: m\nsteps:\n  - <<: *base\n    id: one\n`;
    // "base" is not a runbook key, so strict validation reports it even though the merge worked.
    expect(runbookError(body)).toContain('base');
    const merged = `version: 1\nname: m\nsteps:\n  - &one { id: one, type: task, prompt: Go }\n  - { <<: *one, id: two }\n`;
    const block = parseNoteBlock('runbook', merged, merged);
    expect(block.kind === 'runbook' && block.runbook.steps.map((step) => step.prompt)).toEqual(['Go', 'Go']);
  });
});

const CHART = `version: chart/v1
type: sequence
name: CPU
time: { range: 6h }
settings: { chartType: bar }
queries:
  - { code: A, qtype: vql, q: "M::cpu:(avg(usage))", namespace: metric }
  - { code: B, qtype: promql, q: up, name: Up }
`;

describe('chart blocks', () => {
  it('reads queries and the drawing type', () => {
    const block = parseNoteBlock('chart', CHART, CHART);
    expect(block).toMatchObject({
      kind: 'chart',
      name: 'CPU',
      chart: {
        type: 'bar',
        range: '6h',
        settings: { chartType: 'bar', currentChartType: 'sequence' },
        queries: [
          { name: 'A', qtype: 'vql', parameters: { namespace: 'metric' } },
          { name: 'Up', qtype: 'promql', q: 'up', parameters: {} },
        ],
      },
    });
  });

  it.each([
    ['missing version', CHART.replace('version: chart/v1\n', ''), 'version'],
    ['unknown type', CHART.replace('type: sequence', 'type: radar'), 'type'],
    ['no queries', CHART.replace(/queries:[\s\S]*/, 'queries: []\n'), 'queries'],
    ['blank q', CHART.replace('q: up', 'q: ""'), 'queries.1.q — must not be empty'],
  ])('%s is an error', (_, body, path) => {
    const block = parseNoteBlock('chart', body, body);
    expect(block.kind).toBe('error');
    if (block.kind === 'error') {
      expect(block.message.startsWith(path)).toBe(true);
      expect(block.raw).toBe(body);
    }
  });

  it('defaults the range to one hour', () => {
    const body = CHART.replace('time: { range: 6h }\n', '');
    const block = parseNoteBlock('chart', body, body);
    expect(block.kind === 'chart' && block.chart.range).toBe('1h');
  });
});

function chartJson(value: unknown): ReturnType<typeof parseNoteBlock> {
  const body = JSON.stringify(value);
  return parseNoteBlock('chart_json', body, body);
}

const VQL = { qtype: 'vql', name: 'Errors', query: { q: 'L::err', code: 'A', namespace: 'logging' } };

describe('chart_json blocks', () => {
  it.each([
    ['text panel', { type: 'text', name: 'Notes', queries: [{ query: { content: '# hi' } }] }, { kind: 'text', name: 'Notes', content: '# hi' }],
    ['text panel without content', { type: 'text' }, { kind: 'text', name: '', content: '' }],
    ['picture', { type: 'picture', name: 'P', extend: { settings: { url: 'https://x/y.png' } } }, { kind: 'picture', url: 'https://x/y.png' }],
    ['unknown type', { type: 'topology', name: 'T', queries: [VQL] }, { kind: 'unsupported', name: 'T', type: 'topology' }],
    ['foreign datasource', { type: 'sequence', name: 'S', queries: [{ ...VQL, datasource: 'elastic' }] }, { kind: 'unsupported', type: 'sequence' }],
    ['foreign qtype', { type: 'sequence', queries: [{ ...VQL, qtype: 'sql' }] }, { kind: 'unsupported', type: 'sql' }],
    ['qtype from the query type', { type: 'pie', queries: [{ query: { q: 'x', type: 'dql' } }] }, { kind: 'unsupported', type: 'dql' }],
    ['empty queries', { type: 'sequence', queries: [] }, { kind: 'error', message: 'queries must be a non-empty array' }],
    ['missing type', { name: 'x' }, { kind: 'error', language: 'chart_json' }],
    ['toplist', { type: 'toplist', queries: [VQL] }, { kind: 'chart', chart: { type: 'bar', settings: { direction: 'horizontal' } } }],
    ['ring pie', { type: 'pie', queries: [VQL], extend: { settings: { pieType: 'ring' } } }, { kind: 'chart', chart: { type: 'doughnut' } }],
    ['hexgon', { type: 'hexgon', queries: [VQL] }, { kind: 'chart', chart: { type: 'hexgon' } }],
    ['unchecked queries skipped', { type: 'table', queries: [{ ...VQL, checked: false }, { ...VQL, disabled: true }, VQL] }, { kind: 'chart', chart: { queries: [{ name: 'Errors', parameters: VQL.query }] } }],
  ])('%s', (_, value, expected) => {
    expect(chartJson(value)).toMatchObject(expected);
  });

  it('reads malformed JSON as an error card', () => {
    const block = parseNoteBlock('chart_json', '{"type":', '```chart_json\n{"type":\n```');
    expect(block.kind).toBe('error');
  });
});

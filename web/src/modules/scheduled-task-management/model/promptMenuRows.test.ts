import { describe, expect, it } from 'vitest';

import type { PromptCandidate } from './promptEntities';
import { promptMenuRows, type PromptMenuGroup, type PromptMenuRow } from './promptMenuRows';

const host = (index: number): PromptCandidate => ({ kind: 'reference', id: `h-${index}`, name: `node-${index}`, targetKind: 'host' });
const groups: PromptMenuGroup[] = [
  { type: 'tracing_service', items: [{ kind: 'reference', id: 's-1', name: 'checkout-api', targetKind: 'tracing_service' }] },
  { type: 'host', items: Array.from({ length: 14 }, (_, index) => host(index + 1)) },
];
const closed = { openGroup: null, closedGroups: new Set<string>(), visible: {} };
const shape = (rows: PromptMenuRow[]) => rows.map((row) => (row.kind === 'item' ? row.candidate.name : row.kind === 'group' ? `[${row.type} ${row.count}${row.open ? ' open' : ''}]` : `more ${row.visible}/${row.total}`));

describe('prompt menu rows', () => {
  it('matches skills by alias or skill name', () => {
    const skills: PromptMenuGroup[] = [
      { type: 'skill', items: [{ kind: 'skill', id: 'a', name: 'Log digest', skillName: 'log-digest' }, { kind: 'skill', id: 'b', name: 'SLO', skillName: 'slo-report' }] },
    ];
    expect(shape(promptMenuRows('/', skills, 'report', closed))).toEqual(['SLO']);
    expect(shape(promptMenuRows('/', skills, '', closed))).toEqual(['Log digest', 'SLO']);
  });

  it.each([
    ['no query: every group closed', '', closed, ['[tracing_service 1]', '[host 14]']],
    [
      'no query: the chosen group shows ten and a load-more row',
      '',
      { ...closed, openGroup: 'host' },
      ['[tracing_service 1]', '[host 14 open]', ...Array.from({ length: 10 }, (_, i) => `node-${i + 1}`), 'more 10/14'],
    ],
    ['load more adds twenty', '', { ...closed, openGroup: 'host', visible: { host: 30 } }, ['[tracing_service 1]', '[host 14 open]', ...Array.from({ length: 14 }, (_, i) => `node-${i + 1}`)]],
    ['a query opens every matching group', 'node-1', closed, ['[host 6 open]', 'node-1', 'node-10', 'node-11', 'node-12', 'node-13', 'node-14']],
    ['except those the user closed', 'node-1', { ...closed, closedGroups: new Set(['host']) }, ['[host 6]']],
    ['a query that matches nothing shows no rows', 'zzz', closed, []],
  ] as const)('%s', (_name, query, state, expected) => {
    expect(shape(promptMenuRows('@', groups, query, state))).toEqual(expected);
  });
});

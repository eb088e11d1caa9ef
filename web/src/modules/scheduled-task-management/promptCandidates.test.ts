import { describe, expect, it } from 'vitest';

import { readResourceCandidates, readSkillCandidates } from './promptCandidates';

describe('prompt candidates', () => {
  it('keeps enabled skills with an id and a name, shown by alias', () => {
    expect(
      readSkillCandidates([
        { uuid: 's-1', name: 'log-digest', alias: 'Log digest', status: 'enabled' },
        { uuid: 's-2', name: 'slo-report', name_key: 'SLO', status: 'enabled' },
        { uuid: 's-3', name: 'plain' },
        { uuid: 's-4', name: 'gone', status: 'deleted' },
        { uuid: 's-5', name: 'off', status: 'disabled' },
        { name: 'no-id' },
        'junk',
      ]),
    ).toEqual([
      { kind: 'skill', id: 's-1', name: 'Log digest', skillName: 'log-digest' },
      { kind: 'skill', id: 's-2', name: 'SLO', skillName: 'slo-report' },
      { kind: 'skill', id: 's-3', name: 'plain', skillName: 'plain' },
    ]);
    expect(readSkillCandidates(null)).toEqual([]);
  });

  it.each([
    ['the list key', { hostInfos: [{ uuid: 'h-1', hostname: 'node-01' }] }, 'host', [{ id: 'h-1', name: 'node-01' }]],
    ['under content', { content: { host: [{ id: 7, name: 'x', uuid: 'h-7' }] } }, 'host', [{ id: 'h-7', name: 'x' }]],
    ['a name from raw, the id from the name', { dashboardInfos: [{ raw: { title: 'Latency' } }] }, 'dashboard', [{ id: 'dashboard:Latency', name: 'Latency' }]],
    ['a container reference', { containerInfos: [{ name: 'c', id: 'other', reference: { target_kind: 'container', target_id: 'ctr-1' } }] }, 'container', [{ id: 'ctr-1', name: 'c' }]],
    ['nameless items and repeats dropped', { runbookInfos: [{ id: 'r' }, { id: 'r-1', title: 'A' }, { id: 'r-1', title: 'A again' }] }, 'runbook', [{ id: 'r-1', name: 'A' }]],
    ['no list at all', { pageInfo: {} }, 'rum_app', []],
  ] as const)('reads a resource group: %s', (_name, reply, type, expected) => {
    expect(readResourceCandidates(reply, type)).toEqual(expected.map((item) => ({ kind: 'reference', targetKind: type, ...item })));
  });
});

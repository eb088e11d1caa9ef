import { describe, expect, it } from 'vitest';

import { filterSkills, readBindableSkill, SKILL_MISSING_ID, type BindableSkill } from './bindableSkill';
import { componentName, matchesMcpSearch, mcpInitial } from './mcpSearch';
import { readResourceInstallation } from './resourceInstallation';

describe('readBindableSkill', () => {
  it.each([
    ['uuid before id', { uuid: ' u1 ', id: 'i1', name: 'n' }, { id: 'u1', imported: false }],
    ['id when uuid is blank', { uuid: ' ', id: 'i1' }, { id: 'i1' }],
    ['market scope is imported', { id: 'x', scope: 'market' }, { imported: true }],
    ['zip original is imported', { id: 'x', original_is_zip: true }, { imported: true }],
    ['upload source is imported', { id: 'x', source_type: 'Upload' }, { imported: true }],
    ['hand-written is not', { id: 'x', source_type: 'manual' }, { imported: false }],
    ['preset icon', { id: 'x', icon_config: { type: 'preset', preset: { icon: 'book' } } }, { icon: 'book' }],
  ])('%s', (_name, record, expected) => {
    expect(readBindableSkill(record, 'custom')).toMatchObject(expected);
  });

  it('fails with the service literal without uuid and id', () => {
    expect(() => readBindableSkill({ name: 'nameless' }, 'builtin')).toThrow(SKILL_MISSING_ID);
  });
});

const skill = (id: string, group: BindableSkill['group'], fields: Partial<BindableSkill> = {}): BindableSkill => ({ id, name: '', alias: '', description: '', icon: 'spark', imported: false, group, ...fields });
const SKILLS = [
  skill('c1', 'custom', { name: 'Deploy Checks' }),
  skill('b1', 'builtin', { name: 'web', alias: 'Web Search' }),
  skill('m1', 'market', { name: 'pdf', description: 'Reads PDF files' }),
];

describe('filterSkills', () => {
  it.each([
    ['all in group order', 'all', '', ['b1', 'm1', 'c1']],
    ['one group', 'custom', '', ['c1']],
    ['display name (alias)', 'all', 'web sea', ['b1']],
    ['description, any case', 'all', 'PDF FILES', ['m1']],
    ['id', 'all', 'c1', ['c1']],
    ['search within a group', 'builtin', 'pdf', []],
  ] as const)('%s', (_name, group, search, ids) => {
    expect(filterSkills(SKILLS, group, search).map((entry) => entry.id)).toEqual(ids);
  });
});

describe('tool-server search and labels', () => {
  const installation = readResourceInstallation(
    { mcp_uuid: 'm1', components: [{ component_id: 'm1::github', transport: 'sse', tools: [{ name: 'create_issue', description: 'Opens an issue' }] }] },
    'mcp',
  )!;
  it.each([
    ['name', 'track', true],
    ['description', 'tickets', true],
    ['component id', 'github', true],
    ['transport', 'SSE', true],
    ['tool name', 'create_iss', true],
    ['tool description', 'opens an', true],
    ['nothing', 'zzz', false],
  ])('%s', (_name, search, expected) => {
    expect(matchesMcpSearch({ id: 'm1', name: 'tracker', description: 'Tickets' }, installation, search)).toBe(expected);
  });

  it.each([
    ['docs', 'D'],
    ['  ', 'M'],
    ['ärger', 'Ä'],
  ])('initial of %j', (name, initial) => expect(mcpInitial(name)).toBe(initial));

  it('strips the server prefix of a component', () => {
    expect(componentName('m1::github', 'm1')).toBe('github');
    expect(componentName('other::x', 'm1')).toBe('other::x');
  });
});

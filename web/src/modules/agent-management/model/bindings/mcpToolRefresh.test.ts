import { describe, expect, it } from 'vitest';

import { entryRelation, keepServedTools, reconcileRefresh, type RefreshEntry, type RefreshState } from './mcpToolRefresh';
import { readResourceInstallation, type ResourceInstallation } from './resourceInstallation';

function mcp(fields: Record<string, unknown> = {}): ResourceInstallation {
  return readResourceInstallation(
    {
      mcp_uuid: 'm1',
      desired_revision: 'r1',
      installed_revision: 'r1',
      serving_revision: 'r1',
      install_status: 'installed',
      reconcile_status: 'active',
      report_state: 'current',
      runtime_health: 'healthy',
      attempt_uuid: 'a1',
      components: [{ component_id: 'm1::main', tools: [{ name: 'old_tool' }] }],
      ...fields,
    },
    'mcp',
  )!;
}

const entry = (attemptUuid: string | null, previousAttemptUuid: string | null = 'a1'): RefreshEntry => ({ attemptUuid, previousAttemptUuid, version: 1 });

describe('entryRelation', () => {
  it.each([
    ['same attempt', entry('a2'), mcp({ attempt_uuid: 'a2' }), 'matching'],
    ['still the previous attempt', entry('a2'), mcp(), 'waiting'],
    ['attempt not known yet', entry(null), mcp({ attempt_uuid: 'a9' }), 'waiting'],
    ['a third attempt', entry('a2'), mcp({ attempt_uuid: 'a3' }), 'superseded'],
    ['no report', entry('a2'), undefined, 'waiting'],
  ])('%s', (_name, refresh, reported, relation) => {
    expect(entryRelation(refresh, reported)).toBe(relation);
  });
});

describe('keepServedTools', () => {
  it.each([
    ['a new attempt without components keeps the old tools', mcp({ attempt_uuid: 'a2', components: [], report_state: 'stale', install_status: 'installing' }), 'old_tool'],
    ['a failed attempt keeps the old tools', mcp({ attempt_uuid: 'a2', install_status: 'failed', components: [{ component_id: 'x', tools: [{ name: 'broken' }] }] }), 'old_tool'],
    ['a healthy attempt with tools shows its own', mcp({ attempt_uuid: 'a2', components: [{ component_id: 'x', tools: [{ name: 'new_tool' }] }] }), 'new_tool'],
  ])('%s', (_name, next, tool) => {
    const shown = keepServedTools(next, mcp());
    expect(shown.attemptUuid).toBe('a2');
    expect(shown.components[0]?.tools[0]?.name).toBe(tool);
  });
});

describe('reconcileRefresh', () => {
  const state = (refresh: RefreshEntry, overlay?: ResourceInstallation): RefreshState => ({
    entries: new Map([['m1', refresh]]),
    overlays: new Map(overlay ? [['m1', overlay]] : []),
    errors: new Map(),
  });
  const bound = new Set(['m1']);

  it.each([
    ['waits while the report shows the previous attempt', state(entry('a2')), mcp(), bound, { entry: true, error: null }],
    ['waits while the matching attempt is pending', state(entry('a2')), mcp({ attempt_uuid: 'a2', report_state: 'stale' }), bound, { entry: true, error: null }],
    ['ends when the matching attempt settles healthy', state(entry('a2')), mcp({ attempt_uuid: 'a2' }), bound, { entry: false, error: null }],
    ['ends with a convergence error when it settles failed', state(entry('a2')), mcp({ attempt_uuid: 'a2', install_status: 'failed' }), bound, { entry: false, error: 'convergence' }],
    ['drops a superseded refresh', state(entry('a2')), mcp({ attempt_uuid: 'a3' }), bound, { entry: false, error: null }],
    ['drops the refresh of an unbound server', state(entry('a2')), mcp(), new Set<string>(), { entry: false, error: null }],
  ])('%s', (_name, before, reported, boundIds, expected) => {
    const after = reconcileRefresh(before, new Map([['m1', reported]]), boundIds);
    expect(after.entries.has('m1')).toBe(expected.entry);
    expect(after.errors.get('m1')?.kind ?? null).toBe(expected.error);
  });

  it('keeps an overlay until the report catches up with its attempt', () => {
    const overlay = mcp({ attempt_uuid: 'a2', report_state: 'stale' });
    const waiting = reconcileRefresh(state(entry('a2'), overlay), new Map([['m1', mcp()]]), bound);
    expect(waiting.overlays.has('m1')).toBe(true);
    const caughtUp = reconcileRefresh(waiting, new Map([['m1', mcp({ attempt_uuid: 'a2' })]]), bound);
    expect(caughtUp.overlays.has('m1')).toBe(false);
  });

  it('clears an error once the resource starts another attempt', () => {
    const failed: RefreshState = { entries: new Map(), overlays: new Map(), errors: new Map([['m1', { kind: 'request', attemptUuid: 'a1' }]]) };
    expect(reconcileRefresh(failed, new Map([['m1', mcp()]]), bound).errors.has('m1')).toBe(true);
    expect(reconcileRefresh(failed, new Map([['m1', mcp({ attempt_uuid: 'a5' })]]), bound).errors.has('m1')).toBe(false);
  });
});

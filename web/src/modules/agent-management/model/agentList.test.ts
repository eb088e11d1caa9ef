import { describe, expect, it } from 'vitest';

import { agentCreateCheckOf, agentListItemOf, agentListPageOf, agentStatusFilterOf, mergeStatusRound, type AgentListItem } from './agentList';
import { agentStatusEntryOf } from './agentStatuses';

const row = (uuid: string, availability: string, updatedAt = 't0'): AgentListItem => ({
  activeTaskCount: 0, alias: '', availability, agentUuid: uuid, avatar: { type: 'preset', icon: 'agent-1' }, description: '',
  displayName: uuid, id: `${uuid}-w`, installMode: 'managed_vm', updatedAt, workspaceUuid: 'w',
});
const entry = (agentUuid: string, availability: string, updatedAt = '') => ({ agentUuid, availability, maintenance: false, updatedAt });

describe('agent list records', () => {
  it.each([
    ['idle', 'idle'],
    ['payment_failed', 'payment_failed'],
    ['online', 'all'],
    [null, 'all'],
    ['__proto__', 'all'],
  ])('status filter %j reads as %s', (value, expected) => {
    expect(agentStatusFilterOf(value)).toBe(expected);
  });

  it.each([
    [3.9, 3],
    [-2, 0],
    ['4', 0],
    [Number.NaN, 0],
  ])('active task count %j shows as %d', (count, expected) => {
    expect(agentListItemOf({ uuid: 'a', active_session_count: count })?.activeTaskCount).toBe(expected);
  });

  it('drops rows without a uuid and filters locally to the display status', () => {
    const page = agentListPageOf([{ uuid: 'a', status: 'idle' }, { name: 'x' }, { uuid: 'b', status: 'deleting' }, 7], { pageIndex: 2, totalCount: 49 }, 24, 'offline');
    expect(page.items.map((item) => item.agentUuid)).toEqual(['b']);
    expect(page).toMatchObject({ page: 2, pageCount: 3, total: 49 });
  });

  it.each([
    [24, 1],
    [25, 2],
    [0, 1],
  ])('%d agents make %d pages', (total, pages) => {
    expect(agentListPageOf([], { pageIndex: 1, totalCount: total }, 24, 'all').pageCount).toBe(pages);
  });

  it('reads the create check strictly', () => {
    expect(agentCreateCheckOf({ canCreateAgent: 'true', agentLimitReached: true, agentLimit: Infinity, activeAgentCount: 3, planCode: ' pro ' })).toEqual({
      activeAgentCount: 3, agentLimit: null, agentLimitReached: true, canCreateAgent: false, planCode: 'pro',
    });
  });

  it('status entries need an agent and a status', () => {
    expect(agentStatusEntryOf({ agent_uuid: ' a ', status: 'deleted', maintenance: 1 })).toEqual({ agentUuid: 'a', availability: 'offline', maintenance: false, updatedAt: '' });
    expect(agentStatusEntryOf({ agent_uuid: 'a' })).toBeUndefined();
  });
});

describe('mergeStatusRound', () => {
  it('replaces changed rows and keeps the old time when the entry has none', () => {
    const result = mergeStatusRound({ rows: [row('a', 'creating'), row('b', 'creating')], page: 1, pageCount: 1, total: 2 }, [entry('a', 'idle'), entry('b', 'creating', 't1')], 'all');
    expect(result.rows.map((r) => [r.availability, r.updatedAt])).toEqual([['idle', 't0'], ['creating', 't1']]);
    expect(result.total).toBe(2);
  });

  it('with the "creating" filter a finished agent leaves the page and the total', () => {
    const result = mergeStatusRound({ rows: [row('a', 'creating'), row('b', 'creating')], page: 1, pageCount: 1, total: 2 }, [entry('a', 'idle')], 'creating');
    expect(result).toMatchObject({ total: 1, pageCount: 1, fallbackPage: null, reload: false });
    expect(result.rows.map((r) => r.agentUuid)).toEqual(['b']);
  });

  it('the last agent of page 2 leaving shows page 1; on page 1 the page reloads', () => {
    const onTwo = mergeStatusRound({ rows: [row('z', 'creating')], page: 2, pageCount: 2, total: 25 }, [entry('z', 'idle')], 'creating');
    expect(onTwo).toMatchObject({ total: 24, pageCount: 1, fallbackPage: 1, reload: false });
    const onOne = mergeStatusRound({ rows: [row('z', 'creating')], page: 1, pageCount: 1, total: 3 }, [entry('z', 'idle')], 'creating');
    expect(onOne).toMatchObject({ total: 2, fallbackPage: null, reload: true });
  });
});

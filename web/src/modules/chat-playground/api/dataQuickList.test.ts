import { beforeEach, describe, expect, it, vi } from 'vitest';

const replies: unknown[] = [];
const calls: Array<Record<string, unknown>> = [];

vi.mock('../../../api', () => ({
  getWorkspaceDataQuickList: async (query: Record<string, unknown>) => {
    calls.push(query);
    const next = replies.length > 1 ? replies.shift() : replies[0];
    if (next instanceof Error) throw next;
    return next;
  },
}));

const { fetchChatDataQuickListGroup, QUICK_LIST_MAX_PAGES } = await import('./dataQuickList');

const hosts = (from: number, count: number) => Array.from({ length: count }, (_, index) => ({ name: `host-${from + index}`, id: `h${from + index}` }));

beforeEach(() => {
  replies.length = 0;
  calls.length = 0;
});

describe('data quick list group', () => {
  it('pages until the total is reached and drops repeats', async () => {
    replies.push(
      { hostInfos: [...hosts(0, 1_000)], pageInfo: { totalCount: 1_500, pageIndex: 1, pageSize: 1_000 } },
      { hostInfos: [...hosts(1_000, 500), { name: 'host-1', id: 'h1' }], pageInfo: { totalCount: 1_500, pageIndex: 2, pageSize: 1_000 } },
    );
    const group = await fetchChatDataQuickListGroup({ type: 'host' }, 10_000_000);
    expect(group.items).toHaveLength(1_500);
    expect(calls.map((call) => call.pageIndex)).toEqual([1, 2]);
    expect(calls[0]).toMatchObject({ start: 10_000_000 - 21_600_000, end: 10_000_000, types: 'host', pageSize: 1_000 });
  });

  it.each([
    { name: 'a page index that does not match', reply: { hostInfos: hosts(0, 3), pageInfo: { totalCount: 3, pageIndex: 4, pageSize: 1_000 } }, error: 'Invalid workspace quick list pageInfo' },
    { name: 'a negative total', reply: { hostInfos: hosts(0, 3), pageInfo: { totalCount: -1, pageIndex: 1, pageSize: 1_000 } }, error: 'Invalid workspace quick list pageInfo' },
  ])('refuses $name', async ({ reply, error }) => {
    replies.push(reply);
    await expect(fetchChatDataQuickListGroup({ type: 'host' })).rejects.toThrow(error);
  });

  it('stops at the page bound when the service lies about its total', async () => {
    let page = 0;
    replies.length = 0;
    for (let index = 0; index < QUICK_LIST_MAX_PAGES + 5; index += 1) {
      page += 1;
      replies.push({ dashboardInfos: hosts(page * 1_000, 1_000), pageInfo: { totalCount: 1_000_000, pageIndex: page, pageSize: 1_000 } });
    }
    const group = await fetchChatDataQuickListGroup({ type: 'dashboard' });
    expect(calls).toHaveLength(QUICK_LIST_MAX_PAGES);
    expect(group.items).toHaveLength(QUICK_LIST_MAX_PAGES * 1_000);
  });

  it('reads containers by their reference and skips items without a name', async () => {
    replies.push({ content: { containerInfos: [{ name: 'web-1', reference: { target_kind: 'container', target_id: 'c-9' } }, { id: 'x' }] } });
    const group = await fetchChatDataQuickListGroup({ type: 'container' }, 1_000_000);
    expect(group.items).toEqual([{ id: 'c-9', name: 'web-1', type: 'container' }]);
    expect(calls[0]?.start).toBe(1_000_000 - 900_000);
  });
});

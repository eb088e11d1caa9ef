import { describe, expect, it } from 'vitest';

import type { ApiOperationArgs } from '../dispatcher';
import { MockAgentStore } from './mockAgentStore';

const call = (args: Partial<ApiOperationArgs> = {}): ApiOperationArgs => ({ pathParams: {}, envelopeOptions: {}, ...args });

describe('the in-page agent list', () => {
  it('starts from seven samples on a page of twenty', () => {
    const page = new MockAgentStore().list(call());
    expect(page.data).toHaveLength(7);
    expect(page.pageInfo).toEqual({ count: 7, pageIndex: 1, pageSize: 20, totalCount: 7 });
  });

  it.each([
    [{ status: 'offline' }, ['Infra Watch']],
    [{ status: 'all', search: 'TRIAGE' }, ['Support Triage']],
    [{ search: 'research' }, ['Research Scout']],
    [{ search: 'ozk' }, ['Research Scout']],
    [{ status: 'busy', search: 'steward' }, []],
  ])('filters %j', (query, names) => {
    expect(new MockAgentStore().list(call({ query })).data.map((agent) => agent.name)).toEqual(names);
  });

  it('creates agents first in the list, in the call\'s workspace, and keeps identity fields on update', () => {
    const store = new MockAgentStore();
    const created = store.create(call({ body: { name: ' Ops Bot ', description: 'Watches the queue.', uuid: 'chosen' }, envelopeOptions: { workspaceUuid: 'ws_9' } }));
    expect(created).toMatchObject({ uuid: 'agt_mock_new_001', name: 'Ops Bot', status: 'creating', workspace_uuid: 'ws_9', description: 'Watches the queue.' });
    expect(store.list(call()).data[0]?.uuid).toBe('agt_mock_new_001');
    expect(store.update('agt_mock_new_001', call({ body: { uuid: 'other', workspace_uuid: 'ws_other', alias: 'Ops' } }))).toMatchObject({ uuid: 'agt_mock_new_001', workspace_uuid: 'ws_9', alias: 'Ops' });
    expect(store.update('missing', call({ body: {} }))).toBeUndefined();
    expect([store.remove('agt_mock_new_001'), store.remove('agt_mock_new_001')]).toEqual([true, false]);
    expect(store.all()).toHaveLength(7);
  });
});

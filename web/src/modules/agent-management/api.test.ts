import { afterEach, describe, expect, it } from 'vitest';

import { configureApiMockSwitch, registerApiMocks, type ApiOperationArgs } from '../../api';
import { resetApiDispatcherForTests } from '../../api/dispatcher';
import { listAgents, loadAccessSubjectOptions, loadAgentStatuses, saveAgentProfile } from './api';
import { defaultAgentDraft } from './model/agentDraft';
import { AgentProfileLengthError } from './model/agentProfile';

afterEach(() => resetApiDispatcherForTests());

function serve(handlers: Record<string, (args: ApiOperationArgs) => unknown>): ApiOperationArgs[] {
  const calls: ApiOperationArgs[] = [];
  configureApiMockSwitch(() => true);
  registerApiMocks(Object.fromEntries(Object.entries(handlers).map(([id, handler]) => [id, (args: ApiOperationArgs) => (calls.push(args), handler(args))])));
  return calls;
}

describe('agent record requests', () => {
  it('asks for no statuses when every uuid is blank, and sends each uuid once', async () => {
    const calls = serve({ getAgentsStatuses: () => ({ data: [{ agent_uuid: 'a', status: 'idle' }, { status: 'busy' }] }) });
    expect(await loadAgentStatuses([' ', ''])).toEqual([]);
    expect(calls).toHaveLength(0);
    expect(await loadAgentStatuses([' a ', 'a', 'b'])).toEqual([{ agentUuid: 'a', availability: 'idle', maintenance: false, updatedAt: '' }]);
    expect(calls.map((call) => call.query)).toEqual([{ agent_uuids: 'a,b' }]);
  });

  it('lists with the trimmed search and without the "all" status', async () => {
    const calls = serve({ fetchAvailableAgentList: () => ({ data: [{ uuid: 'a', status: 'idle' }], pageInfo: { totalCount: 30, pageIndex: 2, pageSize: 24, count: 1 } }) });
    const page = await listAgents({ keyword: ' ops ', page: 2, pageSize: 24 });
    await listAgents({ keyword: '', page: 1, pageSize: 24, status: 'busy' });
    expect(calls.map((call) => call.query)).toEqual([{ page: 2, page_size: 24, search: 'ops' }, { page: 1, page_size: 24, status: 'busy' }]);
    expect(page).toMatchObject({ page: 2, pageCount: 2, total: 30 });
  });

  it('reads a malformed list reply as an empty page', async () => {
    serve({ fetchAvailableAgentList: () => ({ data: 'rows', pageInfo: null }) });
    expect(await listAgents()).toEqual({ items: [], page: 1, pageCount: 1, pageSize: 10, total: 0 });
  });

  it('asks for access options in both spellings and reads the bare content', async () => {
    const calls = serve({ getWorkspaceRelevantInfoList: () => ({ roleInfos: { data: ['ops'] }, acntInfos: { data: [{ uuid: 'acnt_1', name: 'Ada' }] } }) });
    const options = await loadAccessSubjectOptions({ searchText: ' a ' });
    expect(calls[0]?.query).toEqual({ page: 1, pageIndex: 1, page_size: 50, pageSize: 50, search: 'a' });
    expect(options.map((option) => option.id)).toEqual(['acnt_1']);
  });

  it('refuses an over-long profile before any request', async () => {
    const calls = serve({ updateAgent: () => ({}) });
    await expect(saveAgentProfile('a', { draft: defaultAgentDraft(), name: 'A', notes: { soul: 'x'.repeat(10_001), restriction: '' } })).rejects.toBeInstanceOf(AgentProfileLengthError);
    expect(calls).toHaveLength(0);
  });
});

import { afterEach, describe, expect, it } from 'vitest';
import { configureApiMockSwitch, registerApiMocks, type ApiOperationArgs } from '../../api';
import { resetApiDispatcherForTests } from '../../api/dispatcher';
import { agentRowAvatar, fetchAllAvailableAgents } from './available-agents';
import { enrichParticipantsFromAgents } from './session-api';
import { buildChatSessionDetail } from './session-detail';

afterEach(() => resetApiDispatcherForTests());

function serveAgents(rows: Record<string, unknown>[], total = rows.length): ApiOperationArgs[] {
  const calls: ApiOperationArgs[] = [];
  configureApiMockSwitch(() => true);
  registerApiMocks({
    fetchAvailableAgentList: (args) => {
      calls.push(args);
      const size = Number(args.query?.page_size);
      return { data: rows.slice(0, size), pageInfo: { totalCount: total, pageIndex: 1, pageSize: size } };
    },
    fetchAgentList: () => {
      throw new Error('the full agent list is not the participants source');
    },
  });
  return calls;
}

describe('fetchAllAvailableAgents', () => {
  it('asks for 100 agents of every status, then once more for all when the service holds more', async () => {
    const rows = Array.from({ length: 130 }, (_, i) => ({ uuid: `a${i}`, name: `Agent ${i}`, status: i === 0 ? 'deleting' : 'idle' }));
    const calls = serveAgents(rows);
    const agents = await fetchAllAvailableAgents();
    expect(calls.map((call) => call.query)).toEqual([{ page: 1, page_size: 100 }, { page: 1, page_size: 130 }]);
    expect(agents).toHaveLength(130);
    expect(agents[0]).toEqual({ agentUuid: 'a0', alias: '', avatar: { type: 'preset', icon: 'agent-1' }, availability: 'offline', displayName: 'Agent 0' });
  });

  it.each([
    [{ icon_config: { type: 'preset', custom: { icon_url: ' https://x/i.png ' } } }, { type: 'custom', imageUrl: 'https://x/i.png' }],
    [{ icon_config: { preset: { icon: 'agent-5' } } }, { type: 'preset', icon: 'agent-5' }],
    [{ icon_config: { icon: 'agent-3' } }, { type: 'preset', icon: 'agent-3' }],
    [{ icon_config: { preset: { icon: 'constructor' } } }, { type: 'preset', icon: 'agent-1' }],
    [{ icon: { url: 'https://x/old.png' } }, { type: 'custom', imageUrl: 'https://x/old.png' }],
    [{ iconInfo: { url: ' https://x/info.png ' } }, { type: 'custom', imageUrl: 'https://x/info.png' }],
    [{ icon_info: { icon: 'agent-7', url: '' } }, { type: 'preset', icon: 'agent-7' }],
    [{ icon_config: { custom: { icon_url: '' } }, icon: { url: 'https://x/old.png' } }, { type: 'preset', icon: 'agent-1' }],
  ])('row %j has the avatar %j', (row, avatar) => {
    expect(agentRowAvatar(row)).toEqual(avatar);
  });
});

describe('enrichParticipantsFromAgents', () => {
  it('takes avatars and availability from the available agents, keeping a status the session reported', async () => {
    serveAgents([
      { uuid: 'x1', name: 'X', status: 'busy', icon_config: { preset: { icon: 'agent-4' } } },
      { uuid: 'x2', name: 'Y', status: 'idle' },
    ]);
    const detail = buildChatSessionDetail(
      { participant_ids: ['agent:x1', 'agent:x2', 'u1'], participant_info: [{ kind: 'agent', agent_uuid: 'x2', status: 'offline' }] },
      (key) => key,
    );
    const enriched = await enrichParticipantsFromAgents(detail);
    expect(enriched.agents.map((agent) => [agent.id, agent.status, agent.avatar])).toEqual([
      ['agent:x1', 'busy', { type: 'preset', icon: 'agent-4' }],
      ['agent:x2', 'offline', { type: 'preset', icon: 'agent-1' }],
    ]);
    expect(enriched.members).toEqual(detail.members);
  });

  it('a failing list leaves the detail unchanged', async () => {
    configureApiMockSwitch(() => true);
    registerApiMocks({ fetchAvailableAgentList: () => Promise.reject(new Error('down')) });
    const detail = buildChatSessionDetail({ participant_ids: ['agent:x1'] }, (key) => key);
    expect(await enrichParticipantsFromAgents(detail)).toBe(detail);
  });
});

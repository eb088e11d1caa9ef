import { describe, expect, it } from 'vitest';

import { documentOf, type ChatMessage, type ChatParticipant, type ChatSessionDetail } from '../../../../chat';
import { composerQueuesWhileUnavailable, isAgentListedAvailable, newestAgentNotice } from './agentReadiness';

const notice = (id: string, authorId: string, minute: number, kind: 'agent_ready' | 'agent_upgrade' | 'history_compaction'): ChatMessage => ({
  id,
  authorId,
  content: documentOf(),
  createdAt: new Date(Date.UTC(2026, 0, 1, 10, minute)),
  presentation: 'runtime_notice',
  runtimeNotice:
    kind === 'agent_ready'
      ? { kind, connectionId: 'c' }
      : kind === 'agent_upgrade'
        ? { kind, state: 'updating', attemptId: 'x', targetVersion: '2.0.0' }
        : { kind, state: 'running' },
});
const agent = (uuid: string, status?: string): ChatParticipant => ({ id: `agent:${uuid}`, type: 'skill', agentUuid: uuid, name: uuid, title: uuid, mentionKey: uuid, ...(status ? { status } : {}) });
const detail = (agents: ChatParticipant[]) => ({ agents }) as unknown as ChatSessionDetail;

describe('agent notices', () => {
  it.each([
    { name: 'the newest of this agent', list: [notice('u1', 'agent:a', 1, 'agent_upgrade'), notice('r1', 'agent:a', 5, 'agent_ready'), notice('u0', 'agent:a', 0, 'agent_upgrade')], expected: 'r1' },
    { name: 'another agent\'s notice is not this agent\'s', list: [notice('u1', 'agent:a', 1, 'agent_upgrade'), notice('r9', 'agent:b', 9, 'agent_ready')], expected: 'u1' },
    { name: 'the underscore sender form counts', list: [notice('u1', 'agent_a', 1, 'agent_upgrade')], expected: 'u1' },
    { name: 'other notices do not count', list: [notice('h1', 'agent:a', 1, 'history_compaction')], expected: undefined },
    { name: 'a later one wins a tie', list: [notice('r1', 'agent:a', 3, 'agent_ready'), notice('u2', 'agent:a', 3, 'agent_upgrade')], expected: 'u2' },
  ])('$name', ({ list, expected }) => {
    expect(newestAgentNotice(list, 'a')?.id).toBe(expected);
  });

  it('has no notice without an agent', () => {
    expect(newestAgentNotice([notice('u1', 'agent:a', 1, 'agent_upgrade')], undefined)).toBeUndefined();
  });

  it.each([
    { name: 'listed and online', agents: [agent('a', 'online')], expected: true },
    { name: 'listed without a status', agents: [agent('a')], expected: true },
    { name: 'listed but offline', agents: [agent('a', ' Offline ')], expected: false },
    { name: 'not listed', agents: [agent('b', 'online')], expected: false },
  ])('the agent is available again: $name → $expected', ({ agents, expected }) => {
    expect(isAgentListedAvailable(detail(agents), 'a')).toBe(expected);
  });
});

describe('writing while the agent cannot take work', () => {
  const base = { allowMaintenanceQueue: true, botMain: false, agentStatus: 'offline', agentUuid: 'a', agents: [agent('a', 'offline'), agent('b', 'online')] };
  it.each([
    { name: 'maintenance, the agent offline', input: base, expected: true },
    { name: 'maintenance, the agent available', input: { ...base, agentStatus: 'online' }, expected: true },
    { name: 'maintenance, the agent suspended', input: { ...base, agentStatus: 'suspend' }, expected: false },
    { name: 'maintenance, another agent offline', input: { ...base, agents: [agent('a', 'offline'), agent('b', 'offline')] }, expected: false },
    { name: 'no maintenance', input: { ...base, allowMaintenanceQueue: false }, expected: false },
    { name: 'the bot conversation, its agent offline', input: { ...base, allowMaintenanceQueue: false, botMain: true }, expected: true },
    { name: 'the bot conversation, its agent creating', input: { ...base, allowMaintenanceQueue: false, botMain: true, agentStatus: 'creating' }, expected: false },
  ])('$name → $expected', ({ input, expected }) => {
    expect(composerQueuesWhileUnavailable(input)).toBe(expected);
  });
});

import { describe, expect, it } from 'vitest';

import { documentOf, type ChatMessage, type ChatParticipant } from '../../../../chat';
import { resolveIdentity } from '../../views/message-list/renderMeta';

const t = (key: string) => key;
const agentParticipant: ChatParticipant = { id: 'agent:a1', type: 'skill', agentUuid: 'a1', name: 'Ops agent', title: 'Ops agent', mentionKey: 'ops', avatar: { type: 'preset', icon: 'agent-2' } };
const member: ChatParticipant = { id: 'user:u2', type: 'member', name: 'Lin', title: 'Lin', mentionKey: 'lin', avatar: { type: 'custom', imageUrl: 'https://cdn.test/lin.png' } };
const botIdentity = { agentId: 'a1', name: 'Release bot', avatar: { type: 'custom' as const, imageUrl: 'https://cdn.test/bot.png' } };
const message = (extra: Partial<ChatMessage>): ChatMessage => ({ id: 'm', authorId: 'agent:a1', content: documentOf(), createdAt: new Date(0), ...extra });
const context = { participants: [agentParticipant, member], currentAuthorId: 'user:me', currentAuthorName: 'Me', translate: t };

describe('who a message is drawn as', () => {
  it.each([
    { name: 'the bot\'s agent as the bot', extra: {}, bot: botIdentity, expected: { name: 'Release bot', type: 'skill', avatar: botIdentity.avatar } },
    {
      name: 'the bot over the author profile',
      extra: { authorProfile: { name: 'Profile name', kind: 'agent', uuid: 'a1', iconUrl: 'https://cdn.test/p.png' } },
      bot: botIdentity,
      expected: { name: 'Release bot', type: 'skill', avatar: botIdentity.avatar },
    },
    { name: 'the bot under the agent\'s avatar when it has none', extra: {}, bot: { agentId: 'a1', name: 'Release bot', avatar: null }, expected: { name: 'Release bot', type: 'skill', avatar: agentParticipant.avatar } },
    { name: 'the agent outside a bot', extra: {}, bot: undefined, expected: { name: 'Ops agent', type: 'skill', avatar: agentParticipant.avatar } },
    { name: 'another agent in a bot conversation', extra: { authorId: 'agent:a9' }, bot: botIdentity, expected: { name: 'messageList.identityAgentName', type: 'skill' } },
    {
      name: 'a member by the profile icon first',
      extra: { authorId: 'user:u2', authorProfile: { name: 'Lin', kind: 'user', iconUrl: 'https://cdn.test/profile.png' } },
      bot: botIdentity,
      expected: { name: 'Lin', type: 'member', avatar: { type: 'custom', imageUrl: 'https://cdn.test/profile.png' } },
    },
    { name: 'a member by the participant', extra: { authorId: 'user:u2' }, bot: botIdentity, expected: { name: 'Lin', type: 'member', avatar: member.avatar } },
  ])('$name', ({ extra, bot, expected }) => {
    expect(resolveIdentity(message(extra), { ...context, botIdentity: bot })).toEqual(expected);
  });
});

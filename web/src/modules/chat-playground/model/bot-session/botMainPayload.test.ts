import { describe, expect, it } from 'vitest';

import { documentOf, paragraph, type ChatSendPayload } from '../../../../chat';
import { botMainPayload, botModelIntelligence, withBotIdentity } from './botMainPayload';

const payload: ChatSendPayload = { text: 'hi', content: documentOf(paragraph('hi')), mentionedTargetIds: [], mentionEntities: [], attachments: [], model_intelligence: 'pro' };

describe('botModelIntelligence', () => {
  it.each([
    [undefined, undefined],
    ['', undefined],
    ['  ', undefined],
    ['auto', 'auto'],
    ['auto:fast', 'fast'],
    ['gpt-5', 'model:gpt-5'],
    [' gpt-5 ', 'model:gpt-5'],
    ['two words', undefined],
  ])('%j → %j', (model, expected) => {
    expect(botModelIntelligence(model)).toBe(expected);
  });
});

describe('botMainPayload', () => {
  const context = { sessionUuid: 'main', messageUuid: 'm-source', title: 'Build failure' };
  it.each([
    ['the bot model replaces the choice', { botModel: 'gpt-5' }, { model_intelligence: 'model:gpt-5', model_config: { model: 'gpt-5' } }, undefined],
    ['no bot model keeps the choice', { botModel: '' }, { model_intelligence: 'pro' }, undefined],
    ['a followed-up task replies to its source', { replyContext: context }, {}, 'm-source'],
    ['a follow-up of another session is ignored', { replyContext: { ...context, sessionUuid: 'other' } }, {}, undefined],
    ['a follow-up without a message is ignored', { replyContext: { ...context, messageUuid: ' ' } }, {}, undefined],
  ])('%s', (_name, input, expected, replyTo) => {
    const next = botMainPayload(payload, { sessionUuid: 'main', ...input });
    expect(next).toMatchObject({ text: 'hi', ...expected });
    expect(next.replyToMessageId).toBe(replyTo);
  });

  it('leaves the composer payload untouched', () => {
    botMainPayload(payload, { sessionUuid: 'main', botModel: 'gpt-5', replyContext: context });
    expect(payload.model_intelligence).toBe('pro');
    expect(payload.replyToMessageId).toBeUndefined();
  });
});

describe('withBotIdentity', () => {
  const agent = { id: 'agent:a1', type: 'skill' as const, agentUuid: 'a1', name: 'Release agent', title: 'Release agent', mentionKey: 'agent-a1' };
  const member = { id: 'user:u1', type: 'member' as const, name: 'Ann', title: 'Ann', mentionKey: 'user-u1' };
  it.each([
    ['renames the bot agent', { agentId: 'a1', name: 'Release Bot' }, ['Release Bot', 'Ann']],
    ['leaves other agents', { agentId: 'a2', name: 'Release Bot' }, ['Release agent', 'Ann']],
    ['ignores a blank name', { agentId: 'a1', name: '  ' }, ['Release agent', 'Ann']],
    ['without an identity', undefined, ['Release agent', 'Ann']],
  ])('%s', (_name, identity, names) => {
    expect(withBotIdentity([agent, member], identity).map((participant) => participant.name)).toEqual(names);
  });
});

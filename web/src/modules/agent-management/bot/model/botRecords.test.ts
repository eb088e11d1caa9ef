import { describe, expect, it } from 'vitest';

import { botAvatar, botEntrySchema, botResumeSchema, botSchema, isBotCreator, isRoleTooLong, parseBotReply, readBotCapability, readBotTaskList, utf8ByteLength } from './botRecords';

const bot = { uuid: 'bot-1', agent_uuid: 'agt-1', name: 'Team bot', version: 3, created_by: 'user:u1' };

describe('bot reply shapes', () => {
  it('fills the defaults of a minimal bot and keeps extra icon fields', () => {
    const parsed = parseBotReply(botSchema, { ...bot, icon_config: { type: 'preset', extra: 1 } }, 'bot');
    expect(parsed).toMatchObject({ description: '', role: '', model: '', icon_config: { type: 'preset', extra: 1 }, version: 3 });
  });

  it.each([
    ['no uuid', { ...bot, uuid: '' }],
    ['no agent', { ...bot, agent_uuid: undefined }],
    ['version 0', { ...bot, version: 0 }],
    ['fractional version', { ...bot, version: 1.5 }],
    ['version as text', { ...bot, version: '3' }],
    ['not a record', 'bot'],
  ])('refuses a bot with %s', (_label, reply) => {
    expect(() => parseBotReply(botSchema, reply, 'bot')).toThrow('Invalid bot reply');
  });

  it.each([
    [{ bot_uuid: 'b', main_session_uuid: 's', memory_epoch: 0 }, true],
    [{ bot_uuid: 'b', main_session_uuid: ' ', memory_epoch: 0 }, false],
    [{ bot_uuid: 'b', main_session_uuid: 's', memory_epoch: -1 }, false],
    [{ bot_uuid: 'b', main_session_uuid: 's' }, false],
  ])('entry %j is valid: %s', (reply, valid) => {
    expect(botEntrySchema.safeParse(reply).success).toBe(valid);
  });

  it.each([
    [{ session_uuid: 's', request_message_uuid: 'm' }, true],
    [{ session_uuid: 's' }, false],
  ])('resume reply %j is valid: %s', (reply, valid) => {
    expect(botResumeSchema.safeParse(reply).success).toBe(valid);
  });
});

describe('task list replies', () => {
  const task = { session_uuid: 's1', name: 'Check logs', runtime_status: 'completed' };

  it.each([[[task]], [{ tasks: [task] }], [{ data: [task] }], [{ items: [task] }]])('reads %j', (reply) => {
    const [row] = readBotTaskList(reply);
    expect(row).toMatchObject({ session_uuid: 's1', can_write: true, can_resume: false, result: null });
  });

  it('keeps an explicit refusal to write and reads a wrong result as none', () => {
    const [row] = readBotTaskList([{ ...task, can_write: false, result: { outcome: 'done', summary: 'x' } }]);
    expect(row).toMatchObject({ can_write: false, result: null });
  });

  it('reads unresolved items that are not a list of texts as none', () => {
    const [row] = readBotTaskList([{ ...task, result: { outcome: 'incomplete', summary: 's', unresolved_items: [1] } }]);
    expect(row?.result).toEqual({ outcome: 'incomplete', summary: 's', unresolved_items: null });
  });

  it.each([[{ tasks: 'x' }], [null], [[{ name: 'no session' }]]])('fails on %j', (reply) => {
    expect(() => readBotTaskList(reply)).toThrow();
  });
});

describe('role limit', () => {
  it.each([
    ['a'.repeat(16_384), false],
    ['a'.repeat(16_385), true],
    ['中'.repeat(5_461), false],
    ['中'.repeat(5_462), true],
    ['中'.repeat(6_000), true],
  ])('a role of %#: too long %s', (role, tooLong) => {
    expect(isRoleTooLong(role)).toBe(tooLong);
  });

  it('counts UTF-8 bytes', () => {
    expect(utf8ByteLength('中a😀')).toBe(8);
  });
});

describe('capability and creator', () => {
  it.each([
    [{ metadata: { capabilities: { bot: 'v6' } } }, 'v6'],
    [{ metadata: { capabilities: { bot: 6 } } }, null],
    [{ metadata: {} }, null],
    [null, null],
  ])('reads %j as %j', (record, expected) => {
    expect(readBotCapability(record)).toBe(expected);
  });

  it.each([
    ['u1', true],
    ['u2', false],
    [null, false],
  ])('user %j is the creator: %s', (user, expected) => {
    expect(isBotCreator({ created_by: 'user:u1' }, user)).toBe(expected);
  });
});

describe('bot avatar', () => {
  const agent = { type: 'preset' as const, icon: 'agent-4' };
  it.each([
    { name: 'its own uploaded image', config: { type: 'custom', custom: { icon_url: ' https://cdn.test/bot.png ' } }, expected: { type: 'custom', imageUrl: 'https://cdn.test/bot.png' } },
    { name: 'its own preset', config: { type: 'preset', preset: { icon: 'agent-7' } }, expected: { type: 'preset', icon: 'agent-7' } },
    { name: 'the agent\'s without an icon of its own', config: {}, expected: agent },
    { name: 'the agent\'s for a custom type without image', config: { type: 'custom', custom: { icon_url: ' ' }, preset: { icon: 'agent-2' } }, expected: agent },
    { name: 'the agent\'s for an unknown preset', config: { preset: { icon: 'robot' } }, expected: agent },
  ])('$name', ({ config, expected }) => {
    expect(botAvatar(config, agent)).toEqual(expected);
  });

  it('stays without avatar when neither has one', () => {
    expect(botAvatar({}, null)).toBeNull();
  });
});

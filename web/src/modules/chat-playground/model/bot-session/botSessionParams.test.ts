import { describe, expect, it } from 'vitest';

import { botMainSessionParams, botTaskSessionParams } from './botSessionParams';

const q = (text: string) => new URLSearchParams(text);
const entries = (params: URLSearchParams) => Object.fromEntries(params);

describe('bot main session address', () => {
  it.each([
    {
      name: 'drops what names a task or an entry, keeps the rest',
      query: 'tab=chat&bot_task=t1&bot_view=execution&task_view=x&entry=notification&source=s&task_uuid=a&run_uuid=b&lantrel_task_uuid=c&scheduled_task_uuid=d&webhook_uuid=e&session_uuid=t1',
      want: { tab: 'chat', session_uuid: 'main', source_type: 'bot_main' },
    },
    { name: 'keeps a message of the main session', query: 'session_uuid=main&message_id=m1', want: { session_uuid: 'main', message_id: 'm1', source_type: 'bot_main' } },
    { name: 'drops a message of another session', query: 'session_uuid=other&message_id=m1', want: { session_uuid: 'main', source_type: 'bot_main' } },
    { name: 'drops a message while a task is open', query: 'session_uuid=main&bot_task=t1&message_id=m1', want: { session_uuid: 'main', source_type: 'bot_main' } },
  ])('$name', ({ query, want }) => {
    expect(entries(botMainSessionParams(q(query), 'main'))).toEqual(want);
  });

  it('leaves the given query alone', () => {
    const query = q('bot_task=t1');
    botMainSessionParams(query, 'main');
    expect(query.toString()).toBe('bot_task=t1');
  });
});

describe('bot task session address', () => {
  const task = { bot_task: 't1', session_uuid: 't1', bot_view: 'execution', source_type: 'bot_task' };
  it.each([
    { name: 'opens the task in its execution view', query: 'tab=chat&entry=notification', want: { tab: 'chat', ...task } },
    { name: 'keeps a message the address already pointed at in that task', query: 'session_uuid=t1&bot_task=t1&message_id=m1', want: { ...task, message_id: 'm1' } },
    { name: 'drops a message of the main session', query: 'session_uuid=main&message_id=m1', want: task },
    { name: 'drops a message of another task', query: 'session_uuid=t2&bot_task=t2&message_id=m1', want: task },
  ])('$name', ({ query, want }) => {
    expect(entries(botTaskSessionParams(q(query), 'main', 't1'))).toEqual(want);
  });
});

import { describe, expect, it } from 'vitest';

import { emptyDocument, type ChatMessage, type ReplyRun } from '../../../../chat';
import { mayActOnSession } from './actionPermission';

const run = (id: string, status: string, actor?: string): ReplyRun => ({ replyRunId: id, requestMessageUuid: `q-${id}`, status, ...(actor ? { origin: { kind: 'question', actor_id: actor } } : {}) }) as unknown as ReplyRun;
const withRuns = (...runs: ReplyRun[]): ChatMessage[] => runs.map((entry, index) => ({ id: `m${index}`, authorId: 'agent:a', createdAt: new Date(0), content: emptyDocument(), replyRuns: [entry] }));
const ME = 'user:me';

describe('who may answer approvals and plans', () => {
  it.each([
    { name: 'anyone in an own task', sourceType: undefined, shared: false, isAdmin: false, messages: withRuns(run('1', 'running', 'user:other')), may: true },
    { name: 'bot: the asker of the run waiting for approval', sourceType: 'bot_main', shared: false, isAdmin: false, messages: withRuns(run('1', 'waiting_approval', ME), run('2', 'running', 'user:other')), may: true },
    { name: 'bot: not while another asker’s run waits', sourceType: 'bot_main', shared: false, isAdmin: true, messages: withRuns(run('1', 'running', ME), run('2', 'waiting_approval', 'user:other')), may: false },
    { name: 'bot: the running run before the newest', sourceType: 'bot_task', shared: false, isAdmin: false, messages: withRuns(run('1', 'running', ME), run('2', 'completed', 'user:other')), may: true },
    { name: 'bot: the newest when nothing runs', sourceType: 'bot_task', shared: false, isAdmin: false, messages: withRuns(run('1', 'completed', ME), run('2', 'completed', 'user:other')), may: false },
    { name: 'bot: nobody without runs', sourceType: 'bot_main', shared: false, isAdmin: false, messages: [], may: false },
    { name: 'shared: the actor of the newest run', sourceType: 'scheduled_job', shared: true, isAdmin: false, messages: withRuns(run('1', 'completed', 'user:other'), run('2', 'running', ME)), may: true },
    { name: 'shared: not someone else', sourceType: 'scheduled_job', shared: true, isAdmin: false, messages: withRuns(run('1', 'running', 'user:other')), may: false },
    { name: 'shared: an administrator', sourceType: 'webhook', shared: true, isAdmin: true, messages: withRuns(run('1', 'running')), may: true },
  ])('$name', ({ may, ...input }) => {
    expect(mayActOnSession({ ...input, currentAuthorId: ME })).toBe(may);
  });
});

import { describe, expect, it } from 'vitest';

import { botTaskSchema } from './botRecords';
import { botReplyContextAliases, botTaskReceipts } from './botReceipts';

const task = (session: string, source: string) => botTaskSchema.parse({ session_uuid: session, source_main_message_uuid: source, name: session, reply_run_uuid: '', runtime_status: 'running', can_resume: false, report_message_uuid: '', report_status: '', result: null });
const tasks = [task('t1', 'ask'), task('t2', 'ask'), task('t3', 'later')];
const answer = (id: string, fields: Record<string, unknown> = {}) => ({ id, authorId: 'agent:a1', replyToMessageId: 'ask', status: 'sent' as const, ...fields });

describe('botTaskReceipts', () => {
  const first = answer('r1');
  const second = answer('r2');
  const list = [{ id: 'ask', authorId: 'user:u1' }, first, second];
  it.each([
    ['the first finished answer gets every task it started', first, list, ['t1', 't2']],
    ['a later answer to the same message gets none', second, list, []],
    ['an answer still streaming gets none', answer('r1', { status: 'streaming' }), [answer('r1', { status: 'streaming' })], []],
    ['a streaming answer leaves the receipts to the next finished one', second, [answer('r1', { status: 'streaming' }), second], ['t1', 't2']],
    ['a process message gets none', answer('r1', { presentation: 'reasoning' }), [answer('r1', { presentation: 'reasoning' })], []],
    ['another agent gets none', answer('r1', { authorId: 'agent:a2' }), [answer('r1', { authorId: 'agent:a2' })], []],
    ['an answer to a message that started nothing gets none', answer('r1', { replyToMessageId: 'other' }), [answer('r1', { replyToMessageId: 'other' })], []],
    ['a message answering nothing gets none', answer('r1', { replyToMessageId: undefined }), [answer('r1', { replyToMessageId: undefined })], []],
    ['the user message itself gets none', { id: 'ask', authorId: 'user:u1' }, list, []],
  ])('%s', (_name, message, messages, sessions) => {
    expect(botTaskReceipts(message, messages, 'a1', tasks).map((entry) => entry.session_uuid)).toEqual(sessions);
  });
});

describe('botReplyContextAliases', () => {
  it('maps each report to the message that started its task, skipping tasks without one', () => {
    const reported = (session: string, report: string, source: string) => ({ ...task(session, source), report_message_uuid: report });
    expect(botReplyContextAliases([reported('t1', 'r1', 'ask'), reported('t2', 'discarded', 'ask'), reported('t3', '', 'ask'), reported('t4', 'r4', '')])).toEqual({ r1: 'ask' });
  });
});

import { describe, expect, it } from 'vitest';

import { documentOf, paragraph, type ChatMessage, type ChatRoundOperation, type ReplyRun } from '../../../../chat';
import { DeferredReasoning } from '../list-merge/roundOperations';
import { hasActiveRun } from './activeRuns';
import { applyRoundOperation } from './applyRoundOperation';

const user: ChatMessage = { id: 'chat-message-local-1', authorId: 'user:me', content: documentOf(paragraph('hi')), createdAt: new Date(1_000), status: 'sent' };
const live: ChatMessage = { id: 'chat-stream-local-1', authorId: 'agent:a', content: documentOf(paragraph('thinking about it')), createdAt: new Date(2_000), presentation: 'reasoning', status: 'streaming', replyToMessageId: 'req-1' };
const summary: ChatMessage = { id: 'ans-1', messageUuid: 'ans-1', authorId: 'agent:a', content: documentOf(paragraph('done')), createdAt: new Date(3_000), presentation: 'summary', status: 'sent', replyToMessageId: 'req-1' };

function run(operations: ChatRoundOperation[], start: readonly ChatMessage[] = []) {
  const deferred = new DeferredReasoning();
  let list = start;
  const settled: boolean[] = [];
  for (const operation of operations) {
    const applied = applyRoundOperation(list, operation, deferred);
    list = applied.list;
    settled.push(applied.settled);
  }
  return { list, settled };
}

describe('round operations on the list', () => {
  it.each([
    {
      name: 'a failed send marks the question failed and drops the placeholder',
      operations: [{ type: 'append-user', message: user }, { type: 'start-reasoning', message: live }, { type: 'fail-user', messageId: user.id, reasoningMessageId: live.id }] as ChatRoundOperation[],
      ids: [['chat-message-local-1', 'failed']],
      settledLast: true,
    },
    {
      name: 'the summary follows the sealed reasoning',
      operations: [
        { type: 'append-user', message: user },
        { type: 'start-reasoning', message: live },
        { type: 'complete-reasoning', messageId: live.id, content: live.content, patch: { replyToMessageId: 'req-1' } },
        { type: 'append-summary', message: summary },
      ] as ChatRoundOperation[],
      ids: [['chat-message-local-1', 'sent'], ['chat-stream-local-1', 'sent'], ['ans-1', 'sent']],
      settledLast: true,
    },
    {
      name: 'binding the request removes a streaming copy the stream showed first',
      operations: [{ type: 'bind-request', messageId: live.id, requestMessageId: 'req-1' }] as ChatRoundOperation[],
      start: [user, { ...live, id: 'stream-copy' }],
      ids: [['chat-message-local-1', 'sent']],
      settledLast: false,
    },
  ])('$name', ({ operations, ids, settledLast, start }) => {
    const result = run(operations, start);
    expect(result.list.map((message) => [message.id, message.status])).toEqual(ids);
    expect(result.settled.at(-1)).toBe(settledLast);
  });

  it('a divider replaces the previous one after the summary', () => {
    const divider = (id: string): ChatMessage => ({ id, authorId: 'system:task-close', content: documentOf(paragraph('Task completed')), createdAt: new Date(4_000), presentation: 'divider' });
    const { list } = run([{ type: 'append-summary', message: summary, dividerMessage: divider('d-2') }], [user, divider('d-1')]);
    expect(list.map((message) => message.id)).toEqual(['chat-message-local-1', 'ans-1', 'd-2']);
  });
});

describe('running answers', () => {
  const runOf = (status: ReplyRun['status'], revision: number): ReplyRun => ({ id: 'run-1', requestMessageUuid: 'req-1', targetAgentUuid: 'a', status, revision, lastEventSequence: 1, queuedAt: '' });
  it.each([
    { name: 'the question keeps the queued copy, the answer the completed one', messages: [{ ...user, replyRuns: [runOf('queued', 0)] }, { ...summary, replyRuns: [runOf('completed', 2)] }], settled: [], active: false },
    { name: 'a running run', messages: [{ ...user, replyRuns: [runOf('running', 1)] }], settled: [], active: true },
    { name: 'a run of a settled request', messages: [{ ...user, replyRuns: [runOf('queued', 0)] }], settled: ['req-1'], active: false },
    { name: 'a streaming message', messages: [live], settled: [], active: true },
  ])('$name', ({ messages, settled, active }) => {
    expect(hasActiveRun(messages as ChatMessage[], new Set(settled))).toBe(active);
  });
});

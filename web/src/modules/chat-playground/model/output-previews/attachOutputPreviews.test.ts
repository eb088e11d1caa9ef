import { describe, expect, it } from 'vitest';

import type { ChatMessage, OutputAnswerState } from '../../../../chat';
import { attachOutputPreviews } from './attachOutputPreviews';

const message = (id: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  authorId: 'agent:ops',
  content: { type: 'doc', nodes: [] },
  createdAt: new Date(0),
  status: 'sent',
  ...extra,
});

const preview: OutputAnswerState = {
  key: 'w:s:ans',
  senderId: 'ops',
  answerMessageUuid: 'ans',
  replyToMessageUuid: 'req',
  rounds: [{ round: 0, attempt: 0, sequence: 3, phase: 'final_answer', content: 'Half of the ans', thinking: 'hmm' }],
  frozen: false,
  committed: false,
};

const question = message('local-1', { authorId: 'user:me', messageUuid: 'req' });
const reasoning = message('chat-stream-local-1', { presentation: 'reasoning', status: 'streaming', replyToMessageId: 'req' });
const answer = message('ans-id', { messageUuid: 'ans', replyToMessageId: 'req', presentation: 'summary' });
const otherAgent = message('other', { authorId: 'agent:db', presentation: 'reasoning', replyToMessageId: 'req' });

describe('attachOutputPreviews', () => {
  it.each([
    { name: 'after the reasoning card of its author', list: [question, reasoning, otherAgent], host: reasoning.id, side: 'after', committed: false },
    { name: 'after the reasoning card even once the answer is listed, then committed', list: [question, reasoning, answer], host: reasoning.id, side: 'after', committed: true },
    { name: 'before its own formal answer without a reasoning card', list: [question, answer], host: answer.id, side: 'before', committed: true },
    { name: 'after the question while nothing of the answer is listed', list: [question, otherAgent], host: question.id, side: 'after', committed: false },
  ] as const)('draws a live answer $name', ({ list, host, side, committed }) => {
    const attached = attachOutputPreviews(list, [preview]);
    expect([...attached.keys()]).toEqual([host]);
    const placed = attached.get(host)?.[side] ?? [];
    expect(placed.map((entry) => entry.committed)).toEqual([committed]);
  });

  it.each([
    { name: 'stopped', status: 'cancelled' },
    { name: 'failed', status: 'failed' },
  ] as const)('keeps the text of an answer $name before its formal message came, still', ({ status }) => {
    const ended = { ...reasoning, status };
    const placed = attachOutputPreviews([question, ended], [{ ...preview, frozen: true, committed: true }]).get(ended.id)?.after ?? [];
    expect(placed.map((entry) => [entry.committed, entry.frozen])).toEqual([[false, true]]);
    const answered = attachOutputPreviews([question, ended, answer], [{ ...preview, frozen: true, committed: true }]).get(ended.id)?.after ?? [];
    expect(answered.map((entry) => entry.committed)).toEqual([true]);
    // The service kept the stopped answer as a message of its own: that message holds the text.
    const kept = { ...answer, status, presentation: undefined } as ChatMessage;
    const held = attachOutputPreviews([question, ended, kept], [{ ...preview, frozen: true, committed: true }]).get(ended.id)?.after ?? [];
    expect(held.map((entry) => entry.committed)).toEqual([true]);
  });

  it('leaves out an answer whose question is not in the list', () => {
    expect(attachOutputPreviews([otherAgent], [preview]).size).toBe(0);
  });
});

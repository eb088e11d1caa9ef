import { describe, expect, it } from 'vitest';

import { documentOf, paragraph, type ChatMessage, type PlanRuntimeState, type ReplyRun, type ToolCallNode } from '../../../../chat';
import { appendMessages, prependHistory } from './appendMessages';
import { removeEmptyPlaceholder, terminalReasoning } from './roundOperations';

let clock = Date.parse('2026-03-01T10:00:00Z');

function msg(id: string, overrides: Partial<ChatMessage> = {}): ChatMessage {
  clock += 1000;
  return { id, messageUuid: id, authorId: 'agent:a1', content: documentOf(paragraph(id)), createdAt: new Date(clock), status: 'sent', ...overrides };
}

function tool(id: string, title: string, output?: string): ToolCallNode {
  return { type: 'tool_call', toolCallId: id, title, status: 'completed', ...(output ? { output } : {}) };
}

function run(overrides: Partial<ReplyRun> = {}): ReplyRun {
  return { id: 'run-1', requestMessageUuid: 'req', targetAgentUuid: 'a1', status: 'completed', revision: 1, lastEventSequence: 5, queuedAt: '2026-03-01T10:00:00Z', ...overrides };
}

const ids = (list: readonly ChatMessage[]) => list.map((message) => message.id);

describe('prependHistory', () => {
  it('adds only the messages that are not in the list yet, in front', () => {
    const live = [msg('m3'), msg('m4'), msg('m5')];
    const history = [msg('m1'), msg('m2'), live[0] as ChatMessage, live[1] as ChatMessage];
    expect(ids(prependHistory(history, live))).toEqual(['m1', 'm2', 'm3', 'm4', 'm5']);
  });
});

describe('appendMessages', () => {
  const local = (text: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({
    id: `chat-message-local-${text}`,
    authorId: 'user:u1',
    content: documentOf(paragraph(text)),
    createdAt: new Date(clock),
    status: 'sent',
    ...extra,
  });
  const server = (text: string, extra: Partial<ChatMessage> = {}) => msg(`srv-${text}`, { authorId: 'user:u1', content: documentOf(paragraph(`${text}  `)), ...extra });
  const collapse = { collapseEquivalentCurrentAuthorMessages: true, currentAuthorId: 'user:u1' };

  it.each<[string, ChatMessage, ChatMessage, string[]]>([
    ['same text replaces the optimistic message in place', local('hello'), server('hello'), ['before', 'srv-hello', 'after']],
    ['another text is appended', local('hello'), server('bye'), ['before', 'chat-message-local-hello', 'after', 'srv-bye']],
    ['another reply target is appended', local('hi', { replyToMessageId: 'x' }), server('hi'), ['before', 'chat-message-local-hi', 'after', 'srv-hi']],
  ])('%s', (_name, optimistic, confirmed, expected) => {
    const list = [msg('before'), optimistic, msg('after')];
    expect(ids(appendMessages(list, [confirmed], collapse))).toEqual(expected);
  });

  it('unites a live and a stored reasoning message of one request and agent', () => {
    const liveReasoning = msg('chat-reasoning-live', { presentation: 'reasoning', replyToMessageId: 'req', content: documentOf(tool('t1', 'ls'), tool('t2', 'cat')) });
    const stored = msg('stored-reasoning', { presentation: 'reasoning', replyToMessageId: 'req', content: documentOf(tool('t2', 'cat', 'file body'), tool('t3', 'grep')) });
    const merged = appendMessages([msg('req', { authorId: 'user:u1' }), liveReasoning], [stored], { collapseEquivalentProcessMessages: true });
    expect(ids(merged)).toEqual(['req', 'chat-reasoning-live']);
    const nodes = (merged[1] as ChatMessage).content.nodes as ToolCallNode[];
    expect(nodes.map((node) => node.toolCallId)).toEqual(['t1', 't2', 't3']);
    expect(nodes[1]?.output).toBe('file body');
  });

  it('keeps a terminal reasoning status against a streaming copy with a stale run', () => {
    const done = msg('r', { presentation: 'reasoning', replyToMessageId: 'req', replyRuns: [run({ status: 'completed', revision: 3 })] });
    const stale = { ...done, status: 'streaming' as const, replyRuns: [run({ status: 'running', revision: 2 })] };
    const [merged] = appendMessages([done], [stale]);
    expect(merged?.status).toBe('sent');
    expect(merged?.replyRuns?.[0]?.status).toBe('completed');
  });

  it('moves a reasoning message placed after its summary in front of it', () => {
    const summary = msg('answer', { presentation: 'summary', replyToMessageId: 'req' });
    const reasoning = msg('reasoning', { presentation: 'reasoning', replyToMessageId: 'req' });
    expect(ids(appendMessages([msg('req'), summary], [reasoning]))).toEqual(['req', 'reasoning', 'answer']);
  });

  it('keeps a finished summary when a version without content arrives', () => {
    const summary = msg('answer', { presentation: 'summary', replyToMessageId: 'req' });
    const empty = { ...summary, content: documentOf() };
    expect(appendMessages([summary], [empty])[0]?.content.nodes).toHaveLength(1);
  });

  it('merges by identity when the incoming id is only the uuid', () => {
    const known = msg('local-id', { messageUuid: 'uuid-1' });
    const incoming = msg('uuid-1', { messageUuid: 'uuid-1', content: documentOf(paragraph('edited')) });
    const merged = appendMessages([known], [incoming]);
    expect(ids(merged)).toEqual(['local-id']);
    expect(merged[0]?.content.nodes[0]).toEqual(paragraph('edited'));
  });

  it('merging into the lists it returned gives what merging into fresh copies gives', () => {
    const start = [msg('q1', { authorId: 'user:u1' }), msg('r1', { presentation: 'reasoning', replyToMessageId: 'q1' })];
    const steps: ChatMessage[][] = [
      [msg('a1', { presentation: 'summary', replyToMessageId: 'q1' })],
      [msg('r1', { presentation: 'reasoning', replyToMessageId: 'q1', content: documentOf(tool('t9', 'ls')) })],
      [msg('q2', { authorId: 'user:u1' })],
      [msg('r2', { presentation: 'reasoning', replyToMessageId: 'q2' })],
      [msg('a2', { presentation: 'summary', replyToMessageId: 'q2' })],
      [msg('r2b', { authorId: 'agent:a2', presentation: 'reasoning', replyToMessageId: 'q1' })],
      // A new version filed under new keys (its run became known), then another agent's copy of that run.
      [msg('r2', { presentation: 'reasoning', replyToMessageId: 'q2', replyRuns: [run({ id: 'run-7' })] })],
      [msg('r2c', { authorId: 'agent:a3', presentation: 'reasoning', replyToMessageId: 'q2', replyRuns: [run({ id: 'run-7' })] })],
    ];
    let chained: readonly ChatMessage[] = start;
    let fresh: readonly ChatMessage[] = start;
    const kept: (readonly ChatMessage[])[] = [];
    const handedOut: ChatMessage[][] = [];
    for (const step of steps) {
      chained = appendMessages(chained, step, { collapseEquivalentProcessMessages: true });
      fresh = appendMessages([...fresh], step, { collapseEquivalentProcessMessages: true });
      kept.push(chained);
      handedOut.push([...chained]);
      expect(chained).toEqual(fresh);
    }
    kept.forEach((list, at) => expect(list.every((message, position) => message === handedOut[at]?.[position])).toBe(true));
    // An older list merged again is read afresh, and the lists handed out never change.
    const snapshot = ids(kept[1] as ChatMessage[]);
    appendMessages(kept[1] as ChatMessage[], [msg('late', { authorId: 'user:u1' })]);
    expect(ids(kept[1] as ChatMessage[])).toEqual(snapshot);
    expect(ids(chained)).toEqual(['q1', 'r1', 'r2b', 'a1', 'q2', 'r2', 'a2']);
  });

  it('returns the same list when nothing is merged or nothing changes', () => {
    const summary = msg('a', { presentation: 'summary', replyToMessageId: 'q' });
    const list = [msg('q'), summary];
    expect(appendMessages(list, [])).toBe(list);
    const merged = appendMessages(list, [msg('b')]);
    expect(appendMessages(merged, [summary])).toBe(merged);
  });
});

describe('round operations', () => {
  it('a sealed reasoning message with nothing to show and no run details goes away', () => {
    const live = msg('live', { presentation: 'reasoning', replyToMessageId: 'req', content: documentOf(), status: 'streaming', replyRuns: [run()] });
    expect(terminalReasoning([live], { id: 'live' }, 'sent')).toEqual([]);
    const withDetails = { ...live, replyRuns: [run({ durationMs: 900 })] };
    expect(ids(terminalReasoning([withDetails], { id: 'live' }, 'sent'))).toEqual(['live']);
  });

  it('a summary removes the empty placeholder of its request', () => {
    const placeholder = msg('reply-run:req', { presentation: 'reasoning', replyToMessageId: 'req', content: documentOf(), replyRuns: [run()] });
    const summary = msg('answer', { presentation: 'summary', replyToMessageId: 'req', replyRuns: [run()] });
    expect(ids(removeEmptyPlaceholder([msg('req'), placeholder], summary))).toEqual(['req']);
  });
});

describe('plan revisions in the finishing pass', () => {
  const planEvent = (id: string, event: Partial<PlanRuntimeState> & { event_type: string }) => msg(id, { planRuntime: { steps: [], plan_id: 'P', ...event } });
  const answered = (list: readonly ChatMessage[]) => list.map((message) => [message.id, message.planRuntime?.plan_revision, message.planRuntime?.approvalResolved === true]);

  it.each<[string, (older: ChatMessage[], newer: ChatMessage[]) => readonly ChatMessage[]]>([
    ['an appended answer', (older, newer) => appendMessages(older, newer)],
    ['the questions loaded as history', (older, newer) => prependHistory(older, newer)],
  ])('%s: the answer closes the plan questions before it and takes their revision', (_name, merge) => {
    const first = planEvent('f1', { event_type: 'plan_final', plan_revision: 1 });
    const second = planEvent('f2', { event_type: 'plan_final', plan_revision: 2 });
    const approval = planEvent('ok', { event_type: 'plan_approved' });
    const later = planEvent('f3', { event_type: 'plan_final', plan_revision: 3 });
    expect(answered(merge([first, second], [approval, later]))).toEqual([
      ['f1', 1, true],
      ['f2', 2, true],
      ['ok', 2, false],
      ['f3', 3, false],
    ]);
  });
});

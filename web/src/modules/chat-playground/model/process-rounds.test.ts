import { describe, expect, it } from 'vitest';

import type { ContentNode, OutputAnswerState, PreSearchPlan, ToolCallNode } from '../../../chat';
import { layoutProcessRounds, usesProcessRounds, visibleRounds } from './process-rounds';

const call = (id: string, round: number, extra: Partial<ToolCallNode> = {}): ToolCallNode => ({
  type: 'tool_call',
  toolCallId: id,
  title: id,
  status: 'completed',
  outputSource: { answerMessageUuid: 'a1', round, attempt: 0 },
  ...extra,
});

const preview = (rounds: OutputAnswerState['rounds'], extra: Partial<OutputAnswerState> = {}): OutputAnswerState => ({
  key: 'w:s:a1',
  senderId: 'agent:x',
  answerMessageUuid: 'a1',
  replyToMessageUuid: 'r1',
  rounds,
  frozen: false,
  committed: false,
  ...extra,
});

const plan = (id: string, extra: Partial<PreSearchPlan> = {}): PreSearchPlan => ({
  eventUuid: id, sessionUuid: 's', authorId: 'agent:x', messageUuid: 'm', requestMessageUuid: 'r1', toolCallId: 't', objective: 'find', evidence: [], constraints: [], executionSteps: [], validation: [], stopConditions: [], ...extra,
});

describe('process rounds', () => {
  it('is used only when there is something round-shaped', () => {
    expect(usesProcessRounds([{ type: 'paragraph', text: 'x' }], [], [], 0)).toBe(false);
    expect(usesProcessRounds([call('t', 1)], [], [], 0)).toBe(true);
    expect(usesProcessRounds([], [], [plan('p', { subagentId: 'sub' })], 0)).toBe(false);
    expect(usesProcessRounds([], [], [], 1)).toBe(true);
  });

  it('puts calls in their round, keeps other nodes aside and lists loose plans first', () => {
    const nodes: ContentNode[] = [{ type: 'paragraph', text: 'note' }, call('t2', 2, { commentary: 'why' }), call('t1', 1, { progressFeedback: 'working' })];
    const layout = layoutProcessRounds(nodes, [], [plan('loose')]);
    expect(layout.remainder).toEqual([{ type: 'paragraph', text: 'note' }]);
    expect(layout.listedPlans.map((p) => p.eventUuid)).toEqual(['loose']);
    expect(layout.rounds.map((r) => r.round)).toEqual([1, 2]);
    const first = layout.rounds[0]!.items[0]!;
    expect(first.kind === 'document' && first.nodes.map((n) => n.type)).toEqual(['paragraph', 'tool_call']);
  });

  it('shows a live pending round as active and commentary before its calls', () => {
    const layout = layoutProcessRounds([], [preview([
      { round: 0, attempt: 0, sequence: 1, phase: 'pending', content: 'gone', thinking: '', ended: 'reset' },
      { round: 1, attempt: 0, sequence: 3, phase: 'commentary', content: 'Looking', thinking: '' },
      { round: 2, attempt: 0, sequence: 5, phase: 'pending', content: '', thinking: 'hmm' },
    ])], []);
    expect(layout.rounds.map((r) => [r.round, r.active, r.items.length])).toEqual([[1, false, 1], [2, true, 0]]);
  });

  it('places a batch plan after the calls below its index', () => {
    const batch = { toolCallBatchId: 'b', toolCallBatchCount: 2 };
    const nodes = [call('t0', 1, { ...batch, toolCallBatchIndex: 0 }), call('t1', 1, { ...batch, toolCallBatchIndex: 1 })];
    const layout = layoutProcessRounds(nodes, [], [plan('p', { outputSource: { answerMessageUuid: 'a1', round: 1, attempt: 0 }, toolCallBatchId: 'b', toolCallBatchIndex: 1 })]);
    expect(layout.rounds[0]!.items.map((item) => item.kind)).toEqual(['document', 'plan', 'document']);
  });

  it('folds all but the last three rounds unless they still work', () => {
    const nodes = [1, 2, 3, 4, 5].map((round) => call(`t${round}`, round, round === 1 ? { status: 'active' } : {}));
    const { shown, hidden } = visibleRounds(layoutProcessRounds(nodes, [], []).rounds);
    expect([shown.map((r) => r.round), hidden]).toEqual([[1, 3, 4, 5], 1]);
  });
});

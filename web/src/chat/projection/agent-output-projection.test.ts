import { afterEach, describe, expect, it } from 'vitest';
import type { ReplyRun } from '../reply-runs/reply-run';
import { AgentOutputProjection } from './agent-output-projection';
import { OutputSequenceGapError } from './output-types';
import { cachedOutputProjectionCount, clearOutputProjectionCache, getAgentOutputProjection } from './projection-cache';

const manualScheduler = () => () => undefined;

function projection(): AgentOutputProjection {
  return new AgentOutputProjection('ws', 'sess', manualScheduler);
}

interface DeltaOptions {
  round?: number;
  attempt?: number;
  seq: number;
  text?: string;
  type?: string;
  kind?: string;
  operation?: string;
  answer?: string;
  request?: string;
  run?: string;
  snapshot?: unknown;
  session?: string;
}

function delta(o: DeltaOptions) {
  return {
    type: o.type ?? 'chat:agent_delta',
    payload: {
      session_uuid: o.session ?? 'sess',
      sender_id: 'agent:a1',
      content: o.text ?? '',
      metadata: {
        schema_version: 'agent-output-stream@1',
        answer_message_uuid: o.answer ?? 'ans',
        reply_to_message_uuid: o.request ?? 'req',
        round: o.round ?? 1,
        attempt: o.attempt ?? 1,
        stream_seq: o.seq,
        phase: 'final_answer',
        kind: o.kind ?? (o.type === 'chat:agent_thinking' ? 'thinking' : 'content'),
        ...(o.operation ? { operation: o.operation } : {}),
        ...(o.run ? { reply_run_id: o.run } : {}),
        ...(o.snapshot !== undefined ? { output_snapshot: o.snapshot } : {}),
      },
    },
  };
}

function text(p: AgentOutputProjection): string {
  return (p.answerState('agent:a1', 'ans')?.rounds ?? []).map((r) => r.content).join('|');
}

function feed(p: AgentOutputProjection, events: DeltaOptions[]): void {
  for (const event of events) p.accept(delta(event));
}

describe('accept', () => {
  it.each<[string, DeltaOptions[], string]>([
    ['duplicate is ignored', [{ seq: 1, text: 'a' }, { seq: 2, text: 'b' }, { seq: 2, text: 'b' }, { seq: 3, text: 'c' }], 'abc'],
    ['new attempt discards the earlier one', [{ seq: 1, text: 'a' }, { seq: 2, text: 'b' }, { attempt: 2, seq: 1, text: 'x' }], 'x'],
    ['rounds accumulate', [{ seq: 1, text: 'a' }, { round: 2, seq: 1, text: 'b' }], 'a|b'],
    ['an older round is stale', [{ round: 2, seq: 1, text: 'b' }, { round: 1, seq: 1, text: 'a' }], 'b'],
    ['thinking kind on a delta is ignored', [{ seq: 1, text: 'a' }, { seq: 2, text: 'z', kind: 'thinking' }], 'a'],
    ['classify moves the sequence only', [{ seq: 1, text: 'a' }, { seq: 2, text: 'z', operation: 'classify' }, { seq: 3, text: 'b' }], 'ab'],
    ['an unknown operation is ignored', [{ seq: 1, text: 'a' }, { seq: 2, text: 'z', operation: 'explode' }], 'a'],
    ['another session is ignored', [{ seq: 1, text: 'a', session: 'other' }], ''],
    [
      'reset ends the round; its attempt is closed, the next attempt is open',
      [{ round: 2, seq: 1, text: 'a' }, { round: 2, seq: 2, operation: 'reset' }, { round: 2, seq: 3, text: 'b' }, { round: 2, attempt: 2, seq: 1, text: 'c' }],
      'c',
    ],
  ])('%s', (_name, events, expected) => {
    const p = projection();
    feed(p, events);
    expect(text(p)).toBe(expected);
  });

  it('thinking of the output stream accumulates apart from content', () => {
    const p = projection();
    p.accept(delta({ seq: 1, text: 'think', type: 'chat:agent_thinking' }));
    p.accept(delta({ seq: 2, text: 'say' }));
    expect(p.answerState('a1', 'ans')?.rounds[0]).toMatchObject({ thinking: 'think', content: 'say' });
  });

  it('is not taken when it is no output-stream event', () => {
    const p = projection();
    expect(p.accept({ type: 'chat:agent_thinking', payload: { metadata: {} } })).toBe(false);
    expect(p.accept({ type: 'message', payload: {} })).toBe(false);
    expect(p.accept({ type: 'chat:agent_delta', payload: { metadata: { schema_version: 'x' } } })).toBe(true);
  });

  it('a gap raises, then plain deltas wait for a snapshot or reset', () => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a' }, { seq: 2, text: 'b' }, { seq: 3, text: 'c' }, { seq: 4, text: 'd' }]);
    expect(() => p.accept(delta({ attempt: 2, seq: 2, text: 'x' }))).toThrow('output sequence gap: expected 1, received 2');
    feed(p, [{ attempt: 2, seq: 3, text: 'y' }]);
    expect(text(p)).toBe('abcd');
    p.accept(
      delta({
        attempt: 2,
        seq: 3,
        operation: 'replace_snapshot',
        snapshot: { rounds: [{ round: 1, attempt: 2, stream_seq: 3, phase: 'final_answer', content: 'xyz', thinking_content: '' }] },
      }),
    );
    feed(p, [{ attempt: 2, seq: 4, text: '!' }]);
    expect(text(p)).toBe('xyz!');
  });

  it('a gap error names what it expected', () => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a' }]);
    try {
      p.accept(delta({ seq: 3 }));
      expect.unreachable();
    } catch (error) {
      expect(error).toBeInstanceOf(OutputSequenceGapError);
      expect(error).toMatchObject({ expected: 2, received: 3 });
    }
  });

  it.each([
    ['last entry is another round', { rounds: [{ round: 2, attempt: 1, stream_seq: 5, phase: 'commentary', content: 'x', thinking_content: '' }] }],
    ['rounds not increasing', { rounds: [
      { round: 2, attempt: 1, stream_seq: 1, phase: 'commentary', content: 'x', thinking_content: '' },
      { round: 2, attempt: 1, stream_seq: 5, phase: 'commentary', content: 'x', thinking_content: '' },
    ] }],
    ['bad operation', { rounds: [{ round: 3, attempt: 1, stream_seq: 5, phase: 'commentary', content: 'x', thinking_content: '', operation: 'x' }] }],
    ['not a list', { rounds: 'x' }],
  ])('a snapshot is ignored when %s', (_name, snapshot) => {
    const p = projection();
    feed(p, [{ round: 3, seq: 1, text: 'a' }]);
    p.accept(delta({ round: 3, seq: 5, operation: 'replace_snapshot', snapshot }));
    expect(text(p)).toBe('a');
  });

  it.each([
    ['without body', undefined],
    ['with a null body', null],
  ])('a snapshot %s takes the event content', (_name, snapshot) => {
    const p = projection();
    p.accept(delta({ seq: 9, text: 'whole', operation: 'replace_snapshot', ...(snapshot === null ? { snapshot } : {}) }));
    feed(p, [{ seq: 10, text: '+' }]);
    expect(text(p)).toBe('whole+');
  });
});

describe('closing answers', () => {
  const completed = (overrides: Partial<ReplyRun>): ReplyRun => ({
    id: 'run',
    requestMessageUuid: 'req',
    targetAgentUuid: 'a1',
    status: 'completed',
    revision: 2,
    lastEventSequence: 9,
    queuedAt: '',
    ...overrides,
  });

  it('sealing freezes; commit freezes and commits', () => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a' }]);
    p.sealAnswer('agent:a1', 'ans');
    expect(p.answerState('a1', 'ans')).toMatchObject({ frozen: true, committed: false });
    feed(p, [{ seq: 2, text: 'b' }]);
    expect(text(p)).toBe('a');
    p.commitAnswer('a1', 'ans');
    expect(p.answerState('a1', 'ans')?.committed).toBe(true);
  });

  it('a session summary closes the request for later deltas', () => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a' }]);
    p.commitSessionSummary('agent:a1', 'req', 'formal');
    expect(p.answerState('a1', 'ans')).toMatchObject({ committed: true, formalMessageUuid: 'formal' });
    feed(p, [{ answer: 'ans2', seq: 1, text: 'late' }]);
    expect(p.answerState('a1', 'ans2')).toBeUndefined();
  });

  it.each<[string, Partial<ReplyRun>, { frozen: boolean; committed: boolean }]>([
    ['completed with answer freezes', { answerMessageUuid: 'ans' }, { frozen: true, committed: false }],
    ['failed commits', { status: 'failed' }, { frozen: true, committed: true }],
    ['control-plane disconnect freezes', { status: 'interrupted', reason: { code: 'agent_disconnected', source: 'control_plane' } }, { frozen: true, committed: false }],
  ])('a run that ends: %s', (_name, patch, expected) => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a', run: 'run' }]);
    p.observeRun(completed(patch));
    expect(p.answerState('a1', 'ans')).toMatchObject(expected);
  });

  it('a recovering run that comes back accepts deltas again', () => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a', run: 'run' }]);
    p.observeRun(completed({ status: 'interrupted', reason: { code: 'agent_disconnected', source: 'control_plane' } }));
    feed(p, [{ seq: 2, text: 'b', run: 'run' }]);
    expect(text(p)).toBe('a');
    p.observeRun(completed({ status: 'running', revision: 3 }));
    expect(p.answerState('a1', 'ans')?.frozen).toBe(false);
    feed(p, [{ seq: 2, text: 'b', run: 'run' }]);
    expect(text(p)).toBe('ab');
  });

  it('a completed session commits every answer and refuses more', () => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a' }]);
    p.completeSession();
    expect(p.answerState('a1', 'ans')?.committed).toBe(true);
    feed(p, [{ answer: 'other', seq: 1, text: 'x' }]);
    expect(p.answerState('a1', 'other')).toBeUndefined();
  });
});

describe('tool-owned commentary', () => {
  it('marks the round whose commentary a running tool call carries', () => {
    const p = projection();
    feed(p, [{ seq: 1, text: 'a' }]);
    p.observeToolCall({
      type: 'chat:agent_tool_call',
      payload: {
        sender_id: 'agent:a1',
        metadata: { status: 'running', commentary: 'looking', output_commentary_source: { answer_message_uuid: 'ans', round: 1, attempt: 1 } },
      },
    });
    expect(p.answerState('a1', 'ans')?.rounds[0]?.contentOwnedByTool).toBe(true);
    feed(p, [{ seq: 2, text: 'b' }]);
    expect(p.answerState('a1', 'ans')?.rounds[0]?.contentOwnedByTool).toBe(true);
  });
});

describe('publication', () => {
  it('coalesces plain deltas to one frame and publishes control operations at once', () => {
    const frames: (() => void)[] = [];
    const p = new AgentOutputProjection('ws', 'sess', (callback) => {
      frames.push(callback);
      return () => frames.splice(frames.indexOf(callback), 1);
    });
    let published = 0;
    p.subscribe(() => (published += 1));
    feed(p, [{ seq: 1, text: 'a' }, { seq: 2, text: 'b' }, { seq: 3, text: 'c' }]);
    expect(published).toBe(0);
    expect(frames).toHaveLength(1);
    frames[0]?.();
    expect(published).toBe(1);
    expect(p.getSnapshot()[0]?.rounds[0]?.content).toBe('abc');
    p.accept(delta({ seq: 4, operation: 'reset' }));
    expect(published).toBe(2);
  });

  it('a batch publishes once at its end', () => {
    const p = projection();
    let published = 0;
    p.subscribe(() => (published += 1));
    p.beginBatch();
    feed(p, [{ seq: 1, operation: 'replace_snapshot', text: 'a' }, { seq: 2, text: 'b' }]);
    p.sealAnswer('a1', 'ans');
    expect(published).toBe(0);
    p.endBatch();
    expect(published).toBe(1);
  });
});

describe('projection cache', () => {
  afterEach(() => clearOutputProjectionCache());

  it('keeps at most 20 projections, evicting only those without listeners', () => {
    const held = getAgentOutputProjection('ws', 's0');
    held.subscribe(() => undefined);
    for (let i = 1; i < 21; i += 1) getAgentOutputProjection('ws', `s${i}`);
    expect(cachedOutputProjectionCount()).toBe(20);
    getAgentOutputProjection('ws', 'new');
    expect(cachedOutputProjectionCount()).toBe(20);
    expect(getAgentOutputProjection('ws', 's0')).toBe(held);
    const fresh = getAgentOutputProjection('ws', 's1');
    expect(fresh.getSnapshot()).toEqual([]);
  });

  it('may exceed 20 when every other projection has listeners', () => {
    for (let i = 0; i < 21; i += 1) getAgentOutputProjection('ws', `s${i}`).subscribe(() => undefined);
    getAgentOutputProjection('ws', 'extra');
    expect(cachedOutputProjectionCount()).toBe(22);
  });
});

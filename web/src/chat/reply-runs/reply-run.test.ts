import { describe, expect, it } from 'vitest';
import {
  mergeReplyRuns,
  normalizeReplyRun,
  replyRunFromEvent,
  replyRunsAggregateStatus,
  replyRunsDisplayStatus,
  replyRunsElapsedMs,
  type ReplyRun,
} from './reply-run';

function run(overrides: Partial<ReplyRun> = {}): ReplyRun {
  return {
    id: 'run-1',
    requestMessageUuid: 'req-1',
    targetAgentUuid: 'agent-1',
    status: 'running',
    revision: 3,
    lastEventSequence: 10,
    queuedAt: '2026-01-01T00:00:00Z',
    ...overrides,
  };
}

const disconnected = { code: 'agent_disconnected', source: 'control_plane' };

describe('mergeReplyRuns', () => {
  it.each<[string, Partial<ReplyRun>, Partial<ReplyRun>, 'known' | 'incoming']>([
    ['same revision, lower sequence', {}, { lastEventSequence: 9, status: 'completed' }, 'known'],
    ['same revision, higher sequence', {}, { lastEventSequence: 11, status: 'completed' }, 'incoming'],
    ['terminal run is final', { status: 'completed' }, { revision: 4, status: 'running' }, 'known'],
    ['recovering run resumes', { status: 'interrupted', reason: disconnected }, { revision: 4, status: 'running' }, 'incoming'],
    [
      'recovering run of another request',
      { status: 'interrupted', reason: disconnected },
      { revision: 4, status: 'running', requestMessageUuid: 'other' },
      'known',
    ],
    ['recovering, completed without answer', { status: 'interrupted', reason: disconnected }, { revision: 4, status: 'completed' }, 'known'],
    [
      'recovering, completed with answer',
      { status: 'interrupted', reason: disconnected },
      { revision: 4, status: 'completed', answerMessageUuid: 'ans' },
      'incoming',
    ],
    [
      'recovering, runtime lost',
      { status: 'interrupted', reason: disconnected },
      { revision: 4, status: 'interrupted', reason: { code: 'agent_runtime_lost', source: 'control_plane' } },
      'incoming',
    ],
  ])('%s', (_name, knownPatch, incomingPatch, winner) => {
    const known = run(knownPatch);
    const incoming = run(incomingPatch);
    const [merged] = mergeReplyRuns([known], [incoming]);
    expect(merged?.status).toBe((winner === 'known' ? known : incoming).status);
    expect(merged?.revision).toBe((winner === 'known' ? known : incoming).revision);
  });

  it('keeps process details and the acceptance time', () => {
    const [kept] = mergeReplyRuns([run({ status: 'completed' })], [run({ hasProcessDetails: true })]);
    expect(kept?.hasProcessDetails).toBe(true);
    const [replaced] = mergeReplyRuns([run({ agentAcceptedAt: 'x', hasProcessDetails: true })], [run({ revision: 4 })]);
    expect(replaced?.agentAcceptedAt).toBe('x');
    expect(replaced?.hasProcessDetails).toBe(true);
  });

  it('appends unknown runs', () => expect(mergeReplyRuns([run()], [run({ id: 'run-2' })])).toHaveLength(2));

  it('shown elapsed time never goes back', () => {
    const known = run({ startedAt: '2026-01-01T00:00:00Z', observedDurationMs: 50_000, clientObservedAtMs: 1_000 });
    const incoming = run({ revision: 4, startedAt: '2026-01-01T00:00:00Z', observedDurationMs: 10_000, clientObservedAtMs: 2_000 });
    const [merged] = mergeReplyRuns([known], [incoming]);
    expect(merged?.observedDurationMs).toBe(51_000);
  });
});

describe('aggregate status', () => {
  it.each<[string[], string]>([
    [['cancelled', 'completed'], 'sent'],
    [['cancelled'], 'cancelled'],
    [['completed', 'interrupted'], 'failed'],
    [[], 'sent'],
    [['completed', 'queued'], 'streaming'],
  ])('%j -> %s', (statuses, expected) => {
    expect(replyRunsAggregateStatus(statuses.map((status) => run({ status: status as ReplyRun['status'] })))).toBe(expected);
  });
  it('a recovering run shows as streaming, then streams when resumed', () => {
    const recovering = [run({ status: 'interrupted', reason: disconnected })];
    expect(replyRunsAggregateStatus(recovering)).toBe('recovering');
    expect(replyRunsDisplayStatus(recovering)).toBe('streaming');
    expect(replyRunsAggregateStatus(mergeReplyRuns(recovering, [run({ revision: 4 })]))).toBe('streaming');
  });
});

describe('replyRunFromEvent', () => {
  const wire = {
    reply_run_id: 'r',
    request_message_uuid: 'q',
    target_agent_uuid: 'a',
    session_uuid: 's',
    workspace_uuid: 'w',
    status: 'running',
    revision: 1,
    last_event_sequence: 4,
    created_at: '2026-01-01T00:00:00Z',
    queued_at: '2026-01-01T00:00:00Z',
    updated_at: '2026-01-01T00:00:01Z',
    started_at: '2026-01-01T00:00:00Z',
  };
  it.each([
    [1_700_000_000, '2023-11-14T22:13:20.000Z'],
    [1_700_000_000_000, '2023-11-14T22:13:20.000Z'],
    ['2026-01-01T00:00:05Z', '2026-01-01T00:00:05Z'],
  ])('timestamp %j', (timestamp, expected) => {
    const parsed = replyRunFromEvent({ type: 'reply_run', payload: { event_type: 'reply_run', timestamp, reply_run: wire } });
    expect(parsed?.serverObservedAt).toBe(expected);
  });
  it('a record without updated_at yields no run', () => {
    const { updated_at: _omit, ...rest } = wire;
    expect(replyRunFromEvent({ type: 'reply_run', payload: { event_type: 'reply_run', timestamp: 1, reply_run: rest } })).toBeUndefined();
  });
  it('the outer type must be reply_run or the wrapper', () => {
    expect(replyRunFromEvent({ type: 'message', payload: { event_type: 'reply_run', timestamp: 1, reply_run: wire } })).toBeUndefined();
  });
  it('normalises optional fields and the observation', () => {
    const normalized = normalizeReplyRun({ ...wire, duration_ms: 0, terminal_reason: { code: 'x' } }, { serverObservedAt: '2026-01-01T00:00:03Z', clientObservedAtMs: 5 });
    expect(normalized.durationMs).toBe(0);
    expect(normalized.reason).toEqual({ code: 'x' });
    expect(normalized.observedDurationMs).toBe(3000);
    expect(replyRunsElapsedMs([normalized], 1005)).toBe(4000);
  });
  it('terminal runs report their longest duration', () => {
    expect(replyRunsElapsedMs([run({ status: 'completed', durationMs: 5 }), run({ status: 'failed', durationMs: 9 })])).toBe(9);
    expect(replyRunsElapsedMs([run({ status: 'queued' })])).toBeUndefined();
  });
});

import { describe, expect, it } from 'vitest';

import { documentOf, type ChatMessage, type ReplyRun } from '../../../../chat';
import { createReasoningDetailsCache, getReasoningDetails, storeReasoningDetails } from './reasoningDetails';
import { addSendEcho, hasSendEcho, removeSendEcho, SEND_ECHO_TTL_MS } from './sendEcho';
import { checkSnapshotReusable, createSessionSnapshotCache, storeSessionSnapshot, type SessionSnapshot } from './sessionSnapshots';

function run(overrides: Partial<ReplyRun> = {}): ReplyRun {
  return { id: 'run-1', requestMessageUuid: 'req', targetAgentUuid: 'a1', status: 'running', revision: 2, lastEventSequence: 5, queuedAt: '2026-03-01T10:00:00Z', ...overrides };
}

const message = (id: string, runs?: ReplyRun[]): ChatMessage => ({
  id,
  authorId: 'agent:a1',
  content: documentOf(),
  createdAt: new Date(0),
  presentation: 'reasoning',
  ...(runs ? { replyRuns: runs } : {}),
});

const snapshot = (messages: ChatMessage[]): SessionSnapshot => ({ hasMoreHistory: false, messages, taskInsightItems: [] });

describe('session snapshots', () => {
  it('keep the twenty sessions stored last', () => {
    const cache = createSessionSnapshotCache();
    for (let i = 0; i < 22; i += 1) storeSessionSnapshot(cache, `s${i}`, snapshot([]));
    storeSessionSnapshot(cache, 's2', snapshot([]));
    expect(cache.size).toBe(20);
    expect(cache.has('s0')).toBe(false);
    expect([...cache.keys()].at(-1)).toBe('s2');
  });

  it.each<[string, ReplyRun[] | undefined, boolean]>([
    ['a run finished on the server', [run({ status: 'completed', revision: 3 })], false],
    ['a run still running on the server', [run({ revision: 3 })], true],
    ['an older server copy', [run({ status: 'completed', revision: 1 })], true],
    ['no server list', undefined, true],
  ])('a cached running run against %s', (_name, serverRuns, reusable) => {
    const result = checkSnapshotReusable(snapshot([message('r', [run()])]), serverRuns);
    expect(result.reusable).toBe(reusable);
    if (!result.reusable) expect(result.reason).toBe('stale-terminal-reply-run');
  });

  it('a missing snapshot is not reusable', () => {
    expect(checkSnapshotReusable(undefined, [])).toEqual({ reusable: false, reason: 'missing', staleRunIds: [] });
  });
});

describe('reasoning details', () => {
  it('details read from run events are not replaced by live ones', () => {
    const cache = createReasoningDetailsCache();
    expect(storeReasoningDetails(cache, 's', 'run-1', [message('events')], 'reply-run-events')).toBe(true);
    expect(storeReasoningDetails(cache, 's', 'run-1', [message('live')], 'live')).toBe(false);
    expect(getReasoningDetails(cache, 's', 'run-1')?.messages[0]?.id).toBe('events');
  });

  it('hold at most twenty entries per session and a hundred in all', () => {
    const cache = createReasoningDetailsCache();
    for (let s = 0; s < 6; s += 1) for (let r = 0; r < 25; r += 1) storeReasoningDetails(cache, `s${s}`, `run-${r}`, [message('m')], 'live');
    expect(cache.details.size).toBe(100);
    expect(getReasoningDetails(cache, 's5', 'run-4')).toBeUndefined();
    expect(getReasoningDetails(cache, 's5', 'run-24')).toBeDefined();
  });

  it('refuse a blank run id or no messages', () => {
    const cache = createReasoningDetailsCache();
    expect(storeReasoningDetails(cache, 's', ' ', [message('m')], 'live')).toBe(false);
    expect(storeReasoningDetails(cache, 's', 'run', [], 'live')).toBe(false);
  });
});

describe('send echo marks', () => {
  it('recognise an echo for fifteen seconds and forget the oldest mark on confirmation', () => {
    const marks = new Map<string, number[]>();
    addSendEcho(marks, 'k', 1000);
    addSendEcho(marks, 'k', 2000);
    removeSendEcho(marks, 'k', 2500);
    expect(hasSendEcho(marks, 'k', 2000 + SEND_ECHO_TTL_MS - 1)).toBe(true);
    expect(hasSendEcho(marks, 'k', 2000 + SEND_ECHO_TTL_MS)).toBe(false);
    expect(marks.size).toBe(0);
  });
});

import { describe, expect, it } from 'vitest';

import { documentOf, type ChatMessage, type ReplyRun } from '../../../../chat';
import { activeHostRuns, requestOfHostRun, settledRunIdsOfLatestRequest, type HostReplyRun } from './hostReplyRuns';

const host = (id: string, status: string, revision = 1): HostReplyRun => ({ id, status, revision, lastEventSequence: revision });
const run = (id: string, status: string, revision: number, request = 'q1'): ReplyRun => ({
  id,
  requestMessageUuid: request,
  targetAgentUuid: 'a',
  status: status as ReplyRun['status'],
  revision,
  lastEventSequence: revision,
  queuedAt: '2026-01-01T00:00:00Z',
});
const message = (id: string, runs: ReplyRun[]): ChatMessage => ({ id, authorId: 'agent:a', content: documentOf(), createdAt: new Date(0), mentionedTargetIds: [], replyRuns: runs, presentation: 'reasoning' });

describe('activeHostRuns', () => {
  it.each([
    { name: 'no host runs', hostRuns: undefined, messages: [], active: [] },
    { name: 'an active host run the page has not seen', hostRuns: [host('r1', 'running')], messages: [], active: ['r1'] },
    { name: 'a host run that has ended', hostRuns: [host('r1', 'completed')], messages: [], active: [] },
    { name: 'seen running at the same revision', hostRuns: [host('r1', 'running', 2)], messages: [message('m', [run('r1', 'running', 2)])], active: ['r1'] },
    { name: 'seen ending over the stream', hostRuns: [host('r1', 'running', 1)], messages: [message('m', [run('r1', 'running', 1)]), message('n', [run('r1', 'failed', 2)])], active: [] },
    { name: 'seen at a newer revision, still running', hostRuns: [host('r1', 'queued', 1)], messages: [message('m', [run('r1', 'running', 3)])], active: [] },
    { name: 'waiting for an approval', hostRuns: [host('r1', 'waiting_approval')], messages: [], active: ['r1'] },
    { name: 'of a request whose round the page settled', hostRuns: [host('r1', 'running')], messages: [message('m', [run('r1', 'running', 1, 'done')])], active: [] },
  ])('$name', ({ hostRuns, messages, active }) => {
    expect(activeHostRuns(hostRuns, messages, new Set(['done'])).map((entry) => entry.id)).toEqual(active);
  });

  it('names the request of an active host run that the messages carry', () => {
    expect(requestOfHostRun([host('r1', 'running')], [message('m', [run('r1', 'running', 1, 'q7')])])).toBe('q7');
    expect(requestOfHostRun([host('r1', 'running')], [])).toBeUndefined();
  });
});

describe('settledRunIdsOfLatestRequest', () => {
  it.each([
    { name: 'no runs', messages: [], ids: [] },
    { name: 'the latest request only, sorted', messages: [message('a', [run('old', 'completed', 2, 'q1')]), message('b', [run('r2', 'completed', 2, 'q2'), run('r1', 'failed', 2, 'q2')])], ids: ['r1', 'r2'] },
    { name: 'the newest copy of each run counts', messages: [message('a', [run('r1', 'running', 1, 'q2')]), message('b', [run('r1', 'completed', 2, 'q2')])], ids: ['r1'] },
    { name: 'a run still active is left out', messages: [message('a', [run('r1', 'completed', 2, 'q2'), run('r2', 'running', 1, 'q2')])], ids: ['r1'] },
  ])('$name', ({ messages, ids }) => {
    expect(settledRunIdsOfLatestRequest(messages)).toEqual(ids);
  });
});

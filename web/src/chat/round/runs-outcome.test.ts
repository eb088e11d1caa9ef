import { describe, expect, it } from 'vitest';

import type { ReplyRun } from '../reply-runs/reply-run';
import { runsOutcome } from './runs-outcome';

const run = (id: string, status: ReplyRun['status'], reason?: ReplyRun['reason']): ReplyRun => ({
  id,
  requestMessageUuid: 'q',
  targetAgentUuid: 'a',
  status,
  revision: 1,
  lastEventSequence: 1,
  queuedAt: '2026-01-01T00:00:00Z',
  ...(reason ? { reason } : {}),
});

describe('runsOutcome', () => {
  it.each([
    { name: 'no runs yet', runs: [], outcome: undefined },
    { name: 'one run still working', runs: [run('1', 'completed'), run('2', 'running')], outcome: undefined },
    { name: 'waiting for an approval', runs: [run('1', 'waiting_approval')], outcome: undefined },
    { name: 'an agent that dropped and will be restarted', runs: [run('1', 'interrupted', { code: 'agent_disconnected', source: 'control_plane' })], outcome: undefined },
    { name: 'completed', runs: [run('1', 'completed')], outcome: 'completed' },
    { name: 'failed', runs: [run('1', 'failed')], outcome: 'failed' },
    { name: 'interrupted for good', runs: [run('1', 'interrupted', { code: 'agent_runtime_lost' })], outcome: 'failed' },
    { name: 'one failed among completed', runs: [run('1', 'completed'), run('2', 'failed')], outcome: 'failed' },
    { name: 'all cancelled', runs: [run('1', 'cancelled'), run('2', 'cancelled')], outcome: 'cancelled' },
    { name: 'cancelled and completed', runs: [run('1', 'cancelled'), run('2', 'completed')], outcome: 'completed' },
  ])('$name', ({ runs, outcome }) => {
    expect(runsOutcome(runs)).toBe(outcome);
  });
});

import { describe, expect, it } from 'vitest';

import { sharedDisabledReason, sharedRunStatus, type SharedRunInput } from './sharedRunStatus';

const base: SharedRunInput = { currentAuthorId: 'user:me', isAdmin: false, actorName: 'Dana', waitingRuns: 0 };
const run = (origin: Record<string, unknown>, status: 'running' | 'queued' | 'completed' = 'running') => ({ status, origin });

describe('shared run status', () => {
  it.each([
    { name: 'no run', input: base, mayStop: false, key: 'sharedRunChecking' },
    { name: 'no run, others waiting', input: { ...base, waitingRuns: 2 }, mayStop: false, key: 'sharedRunWaiting' },
    { name: 'finished run', input: { ...base, run: run({ kind: 'question', actor_id: 'user:me' }, 'completed') }, mayStop: false, key: 'sharedRunChecking' },
    { name: 'webhook, member', input: { ...base, run: run({ kind: 'webhook_run' }) }, mayStop: false, key: 'sharedRunWebhook' },
    { name: 'webhook, admin', input: { ...base, isAdmin: true, run: run({ kind: 'webhook_run' }) }, mayStop: true, key: 'sharedRunWebhook' },
    { name: 'automatic schedule', input: { ...base, run: run({ kind: 'scheduled_job_run', actor_id: 'system' }) }, mayStop: false, key: 'sharedRunAutomatic' },
    { name: 'a bare "user:" is no user', input: { ...base, isAdmin: true, run: run({ kind: 'scheduled_job_run', actor_id: 'user:' }) }, mayStop: true, key: 'sharedRunAutomatic' },
    { name: 'own manual run', input: { ...base, run: run({ kind: 'scheduled_job_run', actor_id: 'user:me', trigger_source: 'manual' }) }, mayStop: true, key: 'sharedRunOwnManual' },
    { name: "another's manual run", input: { ...base, run: run({ kind: 'scheduled_job_run', actor_id: 'user:dana' }) }, mayStop: false, key: 'sharedRunOtherManual' },
    { name: 'own question', input: { ...base, run: run({ kind: 'question', actor_id: 'user:me' }) }, mayStop: true, key: 'sharedRunOwnQuestion' },
    { name: "another's question, admin", input: { ...base, isAdmin: true, run: run({ kind: 'question', actor_id: 'user:dana' }) }, mayStop: true, key: 'sharedRunOtherQuestion' },
    { name: 'queued run in a bot session does not count', input: { ...base, isBot: true, run: run({ kind: 'question', actor_id: 'user:me' }, 'queued') }, mayStop: false, key: 'sharedRunChecking' },
  ])('$name', ({ input, mayStop, key }) => {
    const status = sharedRunStatus(input);
    expect([status.mayStop, status.textKey]).toEqual([mayStop, key]);
  });

  it('names the other person and adds the queue under an active run', () => {
    expect(sharedRunStatus({ ...base, waitingRuns: 3, run: run({ kind: 'question', actor_id: 'user:dana' }) })).toEqual({ mayStop: false, textKey: 'sharedRunOtherQuestion', values: { name: 'Dana' }, queueKey: 'sharedRunQueue' });
  });

  it.each([
    { state: { enabled: true, waitingForPlanApproval: false, waitingRuns: 0 }, busy: false, key: 'sharedRunChecking' },
    { state: { enabled: true, writable: false, waitingForPlanApproval: false, waitingRuns: 0 }, busy: false, key: 'sharedSessionUnavailable' },
    { state: { enabled: true, writable: true, waitingForPlanApproval: true, waitingRuns: 0 }, busy: true, key: 'sharedSessionWaitingPlanApproval' },
    { state: { enabled: true, writable: true, waitingForPlanApproval: false, waitingRuns: 0 }, busy: true, key: 'sharedRunOwnQuestion' },
    { state: { enabled: true, writable: true, waitingForPlanApproval: false, waitingRuns: 0 }, busy: false, key: undefined },
  ])('disabled reason $key', ({ state, busy, key }) => {
    expect(sharedDisabledReason(state, { mayStop: true, textKey: 'sharedRunOwnQuestion' }, busy)?.key).toBe(key);
  });
});

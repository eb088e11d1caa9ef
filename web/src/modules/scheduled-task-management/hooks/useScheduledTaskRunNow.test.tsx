// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { beforeAll, describe, expect, it, vi } from 'vitest';

import { HttpError } from '../../../http';
import { applyLocale } from '../../../i18n';
import { toast } from '../../../ui';
import { scheduledTaskConsoleApi } from '../legacyApi';
import type { ScheduledJobRunView } from '../model/scheduledJob';
import { useScheduledTaskRunNow } from './useScheduledTaskRunNow';

beforeAll(async () => {
  await applyLocale('en-US');
});

const run = (status: ScheduledJobRunView['status'], extra: Partial<ScheduledJobRunView> = {}): ScheduledJobRunView => ({
  uuid: 'run-1',
  jobUuid: 'job-1',
  status,
  sessionUuid: 'session-1',
  deliveryResults: [],
  ...extra,
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => {
    resolve = done;
  });
  return { promise, resolve };
}

const busy = new HttpError({
  message: 'session busy',
  kind: 'http',
  status: 409,
  statusText: null,
  code: 409,
  errorCode: 'session_busy',
  backendMessage: 'session busy',
  traceId: null,
  retryAfterSeconds: null,
  translationKey: null,
  data: null,
  method: 'POST',
  url: '/api/v1/scheduled_jobs/job-1/run',
  notify: false,
});

describe('useScheduledTaskRunNow', () => {
  it.each([
    ['queued', 'success', 'Run accepted', 'session-1', 1],
    ['running', 'success', 'Run triggered', 'session-1', 1],
    ['succeeded', 'success', 'Run triggered', 'session-other', 0],
    ['skipped', 'warning', 'Task could not start', 'session-1', 0],
    ['failed', 'warning', 'Task could not start', 'session-1', 0],
    ['canceled', 'warning', 'Task could not start', 'session-1', 0],
  ] as const)('a run answered "%s" gives the %s toast "%s"', async (status, tone, title, session, opens) => {
    vi.spyOn(scheduledTaskConsoleApi, 'runNow').mockResolvedValue(run(status, { sessionUuid: session }));
    const shown = vi.spyOn(toast, tone);
    const opened = vi.fn();
    const { result } = renderHook(() => useScheduledTaskRunNow('scope-1'));
    await act(() => result.current.run('job-1', { expectedSessionUuid: 'session-1', onStarted: opened }));
    expect(shown.mock.calls[0]?.[0]).toBe(title);
    expect(opened).toHaveBeenCalledTimes(opens);
  });

  it("shows the run's own error in the detail view's form and keeps toasts for 3 s", async () => {
    vi.spyOn(scheduledTaskConsoleApi, 'runNow').mockResolvedValue(run('failed', { errorMessage: 'agent offline' }));
    const shown = vi.spyOn(toast, 'warning');
    const { result } = renderHook(() => useScheduledTaskRunNow('scope-1', { showRunError: true, toastDuration: 3000 }));
    await act(() => result.current.run('job-1'));
    expect(shown).toHaveBeenCalledWith('Task could not start', { description: 'agent offline', duration: 3000 });
  });

  it('runs a task once while a run of it is under way', async () => {
    const answer = deferred<ScheduledJobRunView>();
    const call = vi.spyOn(scheduledTaskConsoleApi, 'runNow').mockReturnValue(answer.promise);
    const { result } = renderHook(() => useScheduledTaskRunNow('scope-1'));
    let first: Promise<unknown> = Promise.resolve();
    let second: unknown;
    await act(async () => {
      first = result.current.run('job-1');
    });
    expect(result.current.isRunning('job-1')).toBe(true);
    await act(async () => {
      second = await result.current.run('job-1');
      answer.resolve(run('queued'));
      await first;
    });
    expect(second).toBeNull();
    expect(call).toHaveBeenCalledTimes(1);
    expect(result.current.isRunning('job-1')).toBe(false);
  });

  it('reports a busy conversation with its own description', async () => {
    vi.spyOn(scheduledTaskConsoleApi, 'runNow').mockRejectedValue(busy);
    const shown = vi.spyOn(toast, 'error');
    const { result } = renderHook(() => useScheduledTaskRunNow('scope-1'));
    await act(() => result.current.run('job-1'));
    expect(shown).toHaveBeenCalledWith('Unable to trigger run', {
      description: 'The Agent is replying or waiting for approval; try again after the current work finishes',
    });
  });

  it('drops the answer of a run started in a scope that has since changed', async () => {
    const answer = deferred<ScheduledJobRunView>();
    vi.spyOn(scheduledTaskConsoleApi, 'runNow').mockReturnValue(answer.promise);
    const shown = vi.spyOn(toast, 'success');
    const opened = vi.fn();
    const { result, rerender } = renderHook(({ scope }) => useScheduledTaskRunNow(scope), { initialProps: { scope: 'scope-1' } });
    let pending: Promise<unknown> = Promise.resolve();
    await act(async () => {
      pending = result.current.run('job-1', { expectedSessionUuid: 'session-1', onStarted: opened });
    });
    rerender({ scope: 'scope-2' });
    expect(result.current.isRunning('job-1')).toBe(false);
    await act(async () => {
      answer.resolve(run('queued'));
      await pending;
    });
    expect(shown).not.toHaveBeenCalled();
    expect(opened).not.toHaveBeenCalled();
  });
});

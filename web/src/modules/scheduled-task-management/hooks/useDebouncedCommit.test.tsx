// @vitest-environment jsdom
import { renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useDebouncedCommit } from './useDebouncedCommit';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('useDebouncedCommit', () => {
  it('commits the newest call once the delay has passed since it', () => {
    const commit = vi.fn();
    const { result } = renderHook(() => useDebouncedCommit(commit));
    result.current.schedule('a');
    vi.advanceTimersByTime(200);
    result.current.schedule('ab');
    vi.advanceTimersByTime(299);
    expect(commit).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(commit.mock.calls).toEqual([['ab']]);
  });

  it('uses the callback of the latest render and honours its own delay', () => {
    const first = vi.fn();
    const second = vi.fn();
    const { result, rerender } = renderHook(({ commit }) => useDebouncedCommit(commit, 220), { initialProps: { commit: first } });
    result.current.schedule(1);
    rerender({ commit: second });
    vi.advanceTimersByTime(220);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith(1);
  });

  it.each([
    ['cancel', (hook: { result: { current: { cancel: () => void } }; unmount: () => void }) => hook.result.current.cancel()],
    ['unmount', (hook: { unmount: () => void }) => hook.unmount()],
  ])('drops a pending commit on %s', (_name, stop) => {
    const commit = vi.fn();
    const hook = renderHook(() => useDebouncedCommit(commit));
    hook.result.current.schedule('x');
    stop(hook);
    vi.advanceTimersByTime(1000);
    expect(commit).not.toHaveBeenCalled();
  });
});

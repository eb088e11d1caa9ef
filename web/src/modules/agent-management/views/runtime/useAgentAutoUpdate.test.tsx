// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureApiMockSwitch, registerApiMocks, type ApiOperationArgs } from '../../../../api';
import { resetApiDispatcherForTests } from '../../../../api/dispatcher';
import { useAgentAutoUpdate } from './useAgentAutoUpdate';

const record = (patch: object) => ({ enabled: true, revision: 1, state: 'applying', applied_enabled: false, applied_revision: 0, error_code: null, ...patch });

interface Call {
  method: 'GET' | 'PUT';
  at: number;
  signal: AbortSignal | undefined;
}

let calls: Call[];
let answerGet: (args: ApiOperationArgs) => Promise<unknown>;

beforeEach(() => {
  vi.useFakeTimers();
  calls = [];
  configureApiMockSwitch(() => true);
  registerApiMocks({
    agentAutoUpdate: (args) => {
      const method = args.body === undefined ? 'GET' : 'PUT';
      calls.push({ method, at: Date.now(), signal: args.envelopeOptions.signal });
      return method === 'GET' ? answerGet(args) : Promise.resolve(record({ enabled: (args.body as { enabled: boolean }).enabled, revision: 2 }));
    },
  });
});
afterEach(() => {
  resetApiDispatcherForTests();
  vi.useRealTimers();
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('useAgentAutoUpdate', () => {
  it('a save replaces a background refresh in flight, whose late answer is dropped', async () => {
    let releaseBackground: (value: unknown) => void = () => {};
    answerGet = () => (calls.length === 1 ? Promise.resolve(record({})) : new Promise((resolve) => (releaseBackground = resolve)));
    const { result } = renderHook(() => useAgentAutoUpdate('a', 'w', true, false));
    await advance(0);
    expect(result.current.config?.revision).toBe(1);
    await advance(2000);
    expect(calls.map((call) => call.method)).toEqual(['GET', 'GET']);
    act(() => result.current.request());
    expect(calls).toHaveLength(2);
    act(() => result.current.request(false));
    expect(calls[1]?.signal?.aborted).toBe(true);
    await advance(0);
    expect(result.current.config).toMatchObject({ enabled: false, revision: 2 });
    releaseBackground(record({ revision: 1 }));
    await advance(0);
    expect(result.current.config?.revision).toBe(2);
  });

  it('backs off 10, 20, 40, 60 and 60 s while the agent is offline', async () => {
    answerGet = () => Promise.resolve(record({ state: 'offline_pending' }));
    const start = Date.now();
    renderHook(() => useAgentAutoUpdate('a', 'w', true, false));
    await advance(0);
    // Small steps: React applies the answers between them, as it would in a browser.
    for (let i = 0; i < 200; i += 1) await advance(1000);
    const gaps = calls.map((call) => call.at - start).map((at, i, all) => at - (all[i - 1] ?? 0));
    expect(gaps).toEqual([0, 10_000, 20_000, 40_000, 60_000, 60_000]);
  });

  it('a transient refresh failure keeps the setting and is retried; a save echoing the other value is an error', async () => {
    let fail = false;
    answerGet = () => (fail ? Promise.reject(new TypeError('Failed to fetch')) : Promise.resolve(record({})));
    const { result } = renderHook(() => useAgentAutoUpdate('a', 'w', true, false));
    await advance(0);
    fail = true;
    await advance(2000);
    expect(result.current).toMatchObject({ refreshFailed: true, error: null });
    expect(result.current.config?.revision).toBe(1);
    registerApiMocks({ agentAutoUpdate: () => Promise.resolve(record({ enabled: true, revision: 3 })) });
    act(() => result.current.request(false));
    await advance(0);
    expect(result.current.error).toBe('save');
    expect(result.current.config?.revision).toBe(1);
  });

  it('a container never polls', async () => {
    answerGet = () => Promise.resolve(record({ state: 'offline_pending' }));
    renderHook(() => useAgentAutoUpdate('a', 'w', false, false));
    await advance(300_000);
    expect(calls).toHaveLength(1);
  });
});

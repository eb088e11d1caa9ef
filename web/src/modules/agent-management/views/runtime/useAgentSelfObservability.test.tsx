// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureApiMockSwitch, registerApiMocks } from '../../../../api';
import { resetApiDispatcherForTests } from '../../../../api/dispatcher';
import { HttpError } from '../../../../http';
import { AgentSelfObservabilityRateLimitError } from '../../model/runtime/agentSelfObservability';
import { useAgentSelfObservability } from './useAgentSelfObservability';

const reply = (patch: object) => ({ self_observability: { enabled: false, revision: 1, state: 'applied', applied_enabled: false, applied_revision: 1, ...patch } });
let puts: number;

function rateLimited(): HttpError {
  return new HttpError({
    message: 'rate limited', kind: 'http', status: 429, statusText: null, code: 429, errorCode: 'too_many_requests', backendMessage: null, traceId: null,
    retryAfterSeconds: 8, translationKey: null, data: null, method: 'PUT', url: '/x', notify: false,
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  puts = 0;
  configureApiMockSwitch(() => true);
  registerApiMocks({
    fetchAgentSelfObservability: () => reply({}),
    updateAgentSelfObservability: (args) => {
      puts += 1;
      return reply({ enabled: (args.body as { enabled: boolean }).enabled, revision: 2, state: 'applied', applied_enabled: true, applied_revision: 2 });
    },
  });
});
afterEach(() => {
  resetApiDispatcherForTests();
  vi.useRealTimers();
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

describe('useAgentSelfObservability', () => {
  it('refuses a second change during the 5 s cooldown, then allows it', async () => {
    const { result } = renderHook(() => useAgentSelfObservability('a'));
    await advance(0);
    expect(result.current.isSwitchDisabled).toBe(false);
    let first: unknown;
    await act(async () => {
      first = await result.current.setEnabled(true);
    });
    expect(first).toMatchObject({ enabled: true, revision: 2 });
    expect(result.current.cooldownSeconds).toBe(5);
    expect(result.current.isSwitchDisabled).toBe(true);
    await act(async () => {
      expect(await result.current.setEnabled(false)).toBeNull();
    });
    expect(puts).toBe(1);
    await advance(5000);
    expect(result.current.cooldownSeconds).toBe(0);
    await act(async () => {
      await result.current.setEnabled(false);
    });
    expect(puts).toBe(2);
  });

  it('a rate limit rolls the change back and waits the retry-after time', async () => {
    registerApiMocks({ updateAgentSelfObservability: () => Promise.reject(rateLimited()) });
    const { result } = renderHook(() => useAgentSelfObservability('a'));
    await advance(0);
    await act(async () => {
      await expect(result.current.setEnabled(true)).rejects.toBeInstanceOf(AgentSelfObservabilityRateLimitError);
    });
    expect(result.current.config?.enabled).toBe(false);
    expect(result.current.cooldownSeconds).toBe(8);
  });

  it('never goes back to an older revision while applying', async () => {
    let revision = 3;
    registerApiMocks({ fetchAgentSelfObservability: () => reply({ revision: revision--, state: 'applying', enabled: true }) });
    const { result } = renderHook(() => useAgentSelfObservability('a'));
    await advance(0);
    await advance(2000);
    expect(result.current.config?.revision).toBe(3);
  });
});

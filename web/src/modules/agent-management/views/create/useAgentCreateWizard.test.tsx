// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useSessionStore } from '../../../../session/sessionStore';
import { loadAgentCreateCheck } from '../../api';
import { createAgentRecord } from '../../wizardApi';
import { FAILURE_RETURN_MS, useAgentCreateWizard } from './useAgentCreateWizard';

vi.mock('../../api', () => ({ loadAgentCreateCheck: vi.fn() }));
vi.mock('../../wizardApi', () => ({ createAgentRecord: vi.fn() }));

const ALLOWED = { activeAgentCount: 1, agentLimit: 5, agentLimitReached: false, canCreateAgent: true, planCode: 'team' };
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

async function readyWizard() {
  const hook = renderHook(() => useAgentCreateWizard());
  await advance(0);
  act(() => hook.result.current.apply({ name: 'Ops', description: '', icon: 'agent-1', scene: 'default', soul: 'S', restriction: 'R' }, 1));
  act(() => hook.result.current.setPhase(4));
  return hook;
}

beforeEach(() => {
  vi.useFakeTimers();
  useSessionStore.setState({ currentWorkspaceUuid: 'ws-1', currentUser: null });
  vi.mocked(loadAgentCreateCheck).mockReset().mockResolvedValue(ALLOWED);
  vi.mocked(createAgentRecord).mockReset();
});
// Unmounted while the page clock is still fake, so no timer or update of a test outlives the file's
// environment (a late one ran after the DOM was gone).
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('useAgentCreateWizard', () => {
  it('creates once, in the workspace it started in, and keeps the unconfirmed items', async () => {
    let finish = (_value: unknown) => {};
    vi.mocked(createAgentRecord).mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    const { result } = await readyWizard();
    act(() => result.current.setAutoUpdate(true));
    expect(result.current.canCreate).toBe(true);
    await act(async () => {
      void result.current.create();
      void result.current.create();
    });
    expect(result.current.submit.kind).toBe('submitting');
    await advance(0);
    expect(createAgentRecord).toHaveBeenCalledTimes(1);
    expect(vi.mocked(createAgentRecord).mock.calls[0]?.[1]).toBe('ws-1');
    expect(vi.mocked(createAgentRecord).mock.calls[0]?.[0]).toMatchObject({ auto_update_enabled: true, ozk_user_token_enabled: false, install_mode: 'custom' });
    await act(async () => finish({ uuid: 'agt-1' }));
    expect(result.current.submit.kind).toBe('idle');
    expect(result.current.created).toEqual({ agentUuid: 'agt-1', workspaceUuid: 'ws-1', unconfirmedAutoUpdate: true, ozkUnconfirmed: false, byokUnconfirmed: false });
  });

  it('a workspace change during creation returns to idle silently', async () => {
    let finish = (_value: unknown) => {};
    vi.mocked(createAgentRecord).mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    const { result } = await readyWizard();
    await act(async () => void result.current.create());
    await advance(0);
    act(() => useSessionStore.setState({ currentWorkspaceUuid: 'ws-2' }));
    await act(async () => finish({ uuid: 'agt-1' }));
    expect(result.current.submit.kind).toBe('idle');
    expect(result.current.created).toBeNull();
  });

  it('a blocked re-check opens the explanation instead of creating', async () => {
    const { result } = await readyWizard();
    vi.mocked(loadAgentCreateCheck).mockResolvedValue({ ...ALLOWED, canCreateAgent: false, agentLimitReached: true });
    await act(async () => void result.current.create());
    await advance(0);
    expect(createAgentRecord).not.toHaveBeenCalled();
    expect(result.current.blockedKey).toBe('agentLimitReachedDescription');
    expect(result.current.phase).toBe(4);
  });

  it('a failure shows its kind, then returns to the confirm phase after 2,200 ms with the form kept', async () => {
    vi.mocked(createAgentRecord).mockRejectedValue(new TypeError('Failed to fetch'));
    const { result } = await readyWizard();
    await act(async () => void result.current.create());
    await advance(0);
    expect(result.current.submit).toEqual({ kind: 'failure', failure: 'network' });
    await advance(FAILURE_RETURN_MS - 1);
    expect(result.current.submit.kind).toBe('failure');
    await advance(1);
    expect(result.current.submit.kind).toBe('idle');
    expect(result.current.phase).toBe(4);
    expect(result.current.form.name).toBe('Ops');
  });

  it('another workspace resets the confirm settings', async () => {
    const { result } = await readyWizard();
    act(() => {
      result.current.setInitiator(true);
      result.current.setAutoUpdate(false);
    });
    act(() => useSessionStore.setState({ currentWorkspaceUuid: 'ws-2' }));
    expect(result.current.initiator).toBe(false);
    expect(result.current.autoUpdate).toBeNull();
  });
});

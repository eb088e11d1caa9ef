// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { UserEvent, UserEventSubscriptionInput } from '../../../../events';
import { readResourceInstallation, type ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { useAgentResourceInstallations } from './useAgentResourceInstallations';

const api = vi.hoisted(() => ({
  loadInstallations: vi.fn<() => Promise<ResourceInstallation[]>>(),
  putBindingStatus: vi.fn<() => Promise<ResourceInstallation | null>>(),
  retryInstallation: vi.fn<() => Promise<ResourceInstallation | null>>(),
}));
vi.mock('../../bindingsApi', () => api);

const hub = vi.hoisted(() => ({ listeners: [] as Array<(event: UserEvent) => void> }));
vi.mock('../../../../events', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../../events')>()),
  subscribeUserEvents: (input: UserEventSubscriptionInput) => {
    hub.listeners.push(input.onEvent);
    return () => undefined;
  },
}));

const settled = (id: string, fields: Record<string, unknown> = {}) =>
  readResourceInstallation(
    { skill_uuid: id, desired_revision: 'r', installed_revision: 'r', serving_revision: 'r', install_status: 'installed', reconcile_status: 'active', report_state: 'current', runtime_health: 'healthy', attempt_uuid: `${id}-a`, ...fields },
    'skill',
  )!;

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

function render(bound: string[] = ['s1']) {
  return renderHook(() => useAgentResourceInstallations({ agentUuid: 'agt', boundResourceUuids: bound, enabled: true, resourceType: 'skill', workspaceUuid: 'ws' }));
}

beforeEach(() => {
  vi.useFakeTimers();
  hub.listeners = [];
  api.loadInstallations.mockReset().mockResolvedValue([settled('s1')]);
  api.putBindingStatus.mockReset();
  api.retryInstallation.mockReset();
});
afterEach(() => vi.useRealTimers());

describe('useAgentResourceInstallations', () => {
  it('shows a placeholder at once and then the installation the change returns', async () => {
    let answer: (value: ResourceInstallation) => void = () => undefined;
    api.putBindingStatus.mockReturnValue(new Promise((resolve) => (answer = resolve)));
    const { result } = render();
    await advance(0);
    let outcome: Promise<boolean> = Promise.resolve(false);
    act(() => {
      outcome = result.current.setBinding('s2', true);
    });
    expect(result.current.installationsByResourceUuid.get('s2')).toMatchObject({ desiredState: 'enabled', reportState: 'stale', reconcileStatus: 'active' });
    expect(result.current.isMutating('s2')).toBe(true);
    await act(async () => expect(await result.current.setBinding('s2', false)).toBe(false));
    answer(settled('s2', { attempt_uuid: 'new' }));
    await act(async () => expect(await outcome).toBe(true));
    expect(result.current.installationsByResourceUuid.get('s2')?.attemptUuid).toBe('new');
    expect(result.current.isMutating('s2')).toBe(false);
  });

  it('rolls a failed change back to the installation before it', async () => {
    api.putBindingStatus.mockRejectedValue(new Error('boom'));
    const { result } = render();
    await advance(0);
    await act(async () => {
      await expect(result.current.setBinding('s1', false)).rejects.toThrow('boom');
    });
    expect(result.current.installationsByResourceUuid.get('s1')).toEqual(settled('s1'));
    expect(result.current.isMutating('s1')).toBe(false);
  });

  it('a load that ran during a change keeps the changed resource as the change left it', async () => {
    const { result } = render();
    await advance(0);
    let answerLoad: (value: ResourceInstallation[]) => void = () => undefined;
    api.loadInstallations.mockReturnValueOnce(new Promise((resolve) => (answerLoad = resolve)));
    act(() => void result.current.refresh());
    api.putBindingStatus.mockResolvedValue(settled('s1', { desired_state: 'disabled', reconcile_status: 'removed', attempt_uuid: 'off' }));
    await act(async () => void (await result.current.setBinding('s1', false)));
    answerLoad([settled('s1'), settled('s3')]);
    await advance(0);
    expect(result.current.installationsByResourceUuid.get('s1')?.attemptUuid).toBe('off');
    expect(result.current.installationsByResourceUuid.has('s3')).toBe(true);
  });

  it.each([
    ['another agent', { agent_uuid: 'other', resource_type: 'skills', resource_uuid: 's1' }, 0],
    ['another type', { agent_uuid: 'agt', resource_type: 'mcps', resource_uuid: 's1' }, 0],
    ['no resource', { agent_uuid: 'agt', resource_type: 'skills' }, 0],
    ['this agent and type', { agent_uuid: 'agt', resource_type: 'skills', skill_uuid: 's1' }, 1],
    ['this agent and type in metadata', { metadata: { agent_uuid: 'agt', resource_type: 'skills', resource_uuid: 's1' } }, 1],
  ])('a status event for %s reloads %i time(s)', async (_name, payload, reloads) => {
    render();
    await advance(0);
    const before = api.loadInstallations.mock.calls.length;
    act(() => hub.listeners.forEach((listener) => listener({ type: 'agent_resource_status_changed', payload })));
    await advance(0);
    expect(api.loadInstallations.mock.calls.length - before).toBe(reloads);
  });

  it('polls every 2 s while a bound resource has no installation, and stops once it has one', async () => {
    api.loadInstallations.mockResolvedValue([]);
    render(['s1']);
    await advance(0);
    expect(api.loadInstallations).toHaveBeenCalledTimes(1);
    await advance(2000);
    expect(api.loadInstallations).toHaveBeenCalledTimes(2);
    api.loadInstallations.mockResolvedValue([settled('s1')]);
    await advance(2000);
    expect(api.loadInstallations).toHaveBeenCalledTimes(3);
    await advance(6000);
    expect(api.loadInstallations).toHaveBeenCalledTimes(3);
  });

  it('does not poll after a failed load', async () => {
    api.loadInstallations.mockRejectedValue(new Error('down'));
    const { result } = render(['s1']);
    await advance(0);
    expect(result.current.hasLoadError).toBe(true);
    await advance(6000);
    expect(api.loadInstallations).toHaveBeenCalledTimes(1);
  });
});

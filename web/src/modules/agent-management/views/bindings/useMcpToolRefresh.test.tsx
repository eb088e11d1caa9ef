// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { readResourceInstallation, type ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { useMcpToolRefresh } from './useMcpToolRefresh';

const api = vi.hoisted(() => ({
  refreshMcpTools: vi.fn<() => Promise<ResourceInstallation>>(),
  refreshAllMcpTools: vi.fn<() => Promise<{ count: number; installations: ResourceInstallation[]; status: 'accepted' | 'noop' }>>(),
}));
vi.mock('../../bindingsApi', () => api);

const serving = (id: string, fields: Record<string, unknown> = {}) =>
  readResourceInstallation(
    {
      mcp_uuid: id,
      desired_revision: 'r1',
      installed_revision: 'r1',
      serving_revision: 'r1',
      install_status: 'installed',
      reconcile_status: 'active',
      report_state: 'current',
      runtime_health: 'healthy',
      attempt_uuid: `${id}-a1`,
      components: [{ component_id: `${id}::main`, tools: [{ name: 'old_tool' }] }],
      ...fields,
    },
    'mcp',
  )!;

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

function render(reported: Map<string, ResourceInstallation>) {
  const reload = vi.fn(() => Promise.resolve());
  const hook = renderHook((props: { reported: Map<string, ResourceInstallation> }) =>
    useMcpToolRefresh({ agentUuid: 'agt', boundMcpUuids: ['m1', 'm2'], enabled: true, installationsByResourceUuid: props.reported, refreshRuntimeInstallations: reload, workspaceUuid: 'ws' }),
  { initialProps: { reported } });
  return { ...hook, reload };
}

beforeEach(() => {
  vi.useFakeTimers();
  api.refreshMcpTools.mockReset();
  api.refreshAllMcpTools.mockReset();
});
afterEach(() => vi.useRealTimers());

describe('useMcpToolRefresh', () => {
  it('keeps the old tools on view while the new attempt runs, polls, and ends when it settles', async () => {
    api.refreshMcpTools.mockResolvedValue(serving('m1', { attempt_uuid: 'm1-a2', report_state: 'stale', install_status: 'installing', components: [] }));
    const reported = new Map([['m1', serving('m1')]]);
    const { result, rerender, reload } = render(reported);
    await act(async () => expect(await result.current.refreshOne('m1')).toBe(true));
    expect(result.current.isRefreshing('m1')).toBe(true);
    expect(result.current.installationsByResourceUuid.get('m1')?.components[0]?.tools[0]?.name).toBe('old_tool');
    expect(await act(async () => result.current.refreshAll())).toBeNull();
    const before = reload.mock.calls.length;
    await advance(4000);
    expect(reload.mock.calls.length - before).toBe(2);
    rerender({ reported: new Map([['m1', serving('m1', { attempt_uuid: 'm1-a2', components: [{ component_id: 'm1::main', tools: [{ name: 'new_tool' }] }] })]]) });
    await advance(0);
    expect(result.current.isRefreshing('m1')).toBe(false);
    expect(result.current.installationsByResourceUuid.get('m1')?.components[0]?.tools[0]?.name).toBe('new_tool');
    expect(result.current.errorsByResourceUuid.size).toBe(0);
  });

  it('records a request error and keeps nothing in flight when the refresh fails', async () => {
    api.refreshMcpTools.mockRejectedValue(new Error('down'));
    const { result } = render(new Map([['m1', serving('m1')]]));
    await act(async () => {
      await expect(result.current.refreshOne('m1')).rejects.toThrow('down');
    });
    expect(result.current.isRefreshing('m1')).toBe(false);
    expect(result.current.errorsByResourceUuid.get('m1')).toBe('request');
  });

  it.each([
    ['tools not available', new Map([['m1', serving('m1', { report_state: 'stale' })]]), 'm1'],
    ['not bound', new Map([['m3', serving('m3')]]), 'm3'],
  ])('refuses a refresh when %s', async (_name, reported, id) => {
    const { result } = render(reported);
    await act(async () => expect(await result.current.refreshOne(id)).toBe(false));
    expect(api.refreshMcpTools).not.toHaveBeenCalled();
  });

  it('refresh all publishes its result and drops servers the reply left out', async () => {
    api.refreshAllMcpTools.mockResolvedValue({ count: 1, status: 'accepted', installations: [serving('m1', { attempt_uuid: 'm1-a2', report_state: 'stale' })] });
    const { result, reload } = render(new Map([['m1', serving('m1')], ['m2', serving('m2')]]));
    await act(async () => void (await result.current.refreshAll()));
    expect(result.current.refreshAllResult).toEqual({ count: 1, status: 'accepted' });
    expect(result.current.isRefreshing('m1')).toBe(true);
    expect(result.current.isRefreshing('m2')).toBe(false);
    expect(reload).toHaveBeenCalled();
  });

  it('a failed refresh all leaves nothing refreshing', async () => {
    api.refreshAllMcpTools.mockRejectedValue(new Error('down'));
    const { result } = render(new Map([['m1', serving('m1')]]));
    await act(async () => void (await result.current.refreshAll()));
    expect(result.current.refreshAllResult).toEqual({ status: 'failed' });
    expect(result.current.hasAnyRefresh).toBe(false);
  });
});

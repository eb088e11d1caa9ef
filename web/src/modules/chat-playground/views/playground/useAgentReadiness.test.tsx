// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { documentOf, type ChatMessage, type ChatSessionDetail } from '../../../../chat';
import { AGENT_READY_RECHECK_MS, useAgentReadiness, type AgentReadinessInput } from './useAgentReadiness';

const notice = (id: string, minute: number, kind: 'agent_ready' | 'agent_upgrade'): ChatMessage => ({
  id,
  authorId: 'agent:a',
  content: documentOf(),
  createdAt: new Date(Date.UTC(2026, 0, 1, 10, minute)),
  presentation: 'runtime_notice',
  runtimeNotice: kind === 'agent_ready' ? { kind, connectionId: 'c' } : { kind, state: 'succeeded', attemptId: 'x', targetVersion: '2.0.0' },
});
const detailWith = (status: string) => ({ agents: [{ id: 'agent:a', type: 'skill', agentUuid: 'a', name: 'A', title: 'A', mentionKey: 'a', status }] }) as unknown as ChatSessionDetail;

let refreshDetail: ReturnType<typeof vi.fn<AgentReadinessInput['refreshDetail']>>;
let onChange: ReturnType<typeof vi.fn<() => void>>;
const start = (messages: ChatMessage[], allowMaintenanceQueue = false) =>
  renderHook((props: { messages: ChatMessage[] }) => useAgentReadiness({ agentUuid: 'a', messages: props.messages, ready: true, allowMaintenanceQueue, onAgentUpgradeStateChange: onChange, refreshDetail }), {
    initialProps: { messages },
  });

beforeEach(() => {
  vi.useFakeTimers();
  refreshDetail = vi.fn<AgentReadinessInput['refreshDetail']>();
  onChange = vi.fn<() => void>();
});
afterEach(() => vi.useRealTimers());

describe('agent readiness', () => {
  it('takes the notices of the loaded history as the past', () => {
    const view = start([notice('r0', 1, 'agent_ready')]);
    view.rerender({ messages: [notice('r0', 1, 'agent_ready')] });
    expect(onChange).not.toHaveBeenCalled();
    expect(view.result.current.waitingForAgent).toBe(false);
    expect(refreshDetail).not.toHaveBeenCalled();
  });

  it('reports a newer upgrade notice without holding the composer', () => {
    const view = start([]);
    view.rerender({ messages: [notice('u1', 2, 'agent_upgrade')] });
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(view.result.current.waitingForAgent).toBe(false);
  });

  it('after a reconnection re-reads the detail every 10 s until the agent is available', async () => {
    refreshDetail.mockResolvedValueOnce(detailWith('offline')).mockResolvedValueOnce(detailWith('offline')).mockResolvedValue(detailWith('online'));
    const view = start([notice('u1', 1, 'agent_upgrade')]);
    view.rerender({ messages: [notice('u1', 1, 'agent_upgrade'), notice('r2', 3, 'agent_ready')] });
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(view.result.current.waitingForAgent).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(refreshDetail).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(AGENT_READY_RECHECK_MS - 1));
    expect(refreshDetail).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(refreshDetail).toHaveBeenCalledTimes(2);
    await act(() => vi.advanceTimersByTimeAsync(AGENT_READY_RECHECK_MS));
    expect(refreshDetail).toHaveBeenCalledTimes(3);
    expect(view.result.current.waitingForAgent).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(AGENT_READY_RECHECK_MS * 3));
    expect(refreshDetail).toHaveBeenCalledTimes(3);
  });

  it('keeps checking after a failed read', async () => {
    refreshDetail.mockResolvedValueOnce(undefined).mockResolvedValue(detailWith('online'));
    const view = start([]);
    view.rerender({ messages: [notice('r1', 1, 'agent_ready')] });
    await act(() => vi.advanceTimersByTimeAsync(AGENT_READY_RECHECK_MS));
    expect(refreshDetail).toHaveBeenCalledTimes(2);
    expect(view.result.current.waitingForAgent).toBe(false);
  });

  it('lets messages queue through maintenance: a reconnection holds nothing', async () => {
    const view = start([], true);
    view.rerender({ messages: [notice('r1', 1, 'agent_ready')] });
    await act(() => vi.advanceTimersByTimeAsync(AGENT_READY_RECHECK_MS));
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(view.result.current.waitingForAgent).toBe(false);
    expect(refreshDetail).not.toHaveBeenCalled();
  });
});

// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../../../i18n';
import type { ChatMessage } from '../../../../chat';
import { toast } from '../../../../ui';
import { ApprovalActionStateProvider, useApprovalActionStateStore } from '../playground/ApprovalActionState';
import { useToolApprovals } from './useToolApprovals';

const send = vi.hoisted(() => vi.fn<(session: string, body: unknown) => Promise<unknown>>());
vi.mock('../../../../chat', async (original) => ({ ...(await original<typeof import('../../../../chat')>()), sendActionMessage: send }));

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(() => {
  cleanup();
  send.mockReset();
  vi.restoreAllMocks();
});

const NO_MESSAGES: readonly ChatMessage[] = [];

function approvalMessage(state: string): ChatMessage {
  return {
    id: 'tool',
    authorId: 'agent:a',
    createdAt: new Date(0),
    content: { type: 'doc', nodes: [{ type: 'tool_call', toolCallId: 'c1', approval: { approvalId: 'ap-1', state } } as never] },
  };
}

/** Two session views under one host, as the bot workspace shows them. */
function hostedViews() {
  let store: ReturnType<typeof useApprovalActionStateStore> | undefined;
  function Host({ children }: { children: ReactNode }) {
    store = useApprovalActionStateStore();
    return <ApprovalActionStateProvider value={store}>{children}</ApprovalActionStateProvider>;
  }
  return { Host, store: () => store };
}

describe('tool approvals', () => {
  it('sends one approval for two quick clicks and keeps "Submitting..." until the list shows it resolved', async () => {
    send.mockResolvedValue({});
    const { result, rerender } = renderHook(({ messages }) => useToolApprovals({ workspaceUuid: 'w', sessionUuid: 's', messages }), { initialProps: { messages: [approvalMessage('pending')] } });
    act(() => {
      result.current.onApprovalAction('ap-1', 'approve');
      result.current.onApprovalAction('ap-1', 'approve');
    });
    await act(async () => Promise.resolve());
    expect(send).toHaveBeenCalledTimes(1);
    expect(result.current.approvalActionStates).toEqual({ 'ap-1': 'approve' });
    rerender({ messages: [approvalMessage('approved')] });
    expect(result.current.approvalActionStates).toEqual({});
  });

  it('a failure clears the state and is told once, by the view of that session only', async () => {
    send.mockRejectedValue(new Error('down'));
    const error = vi.spyOn(toast, 'error');
    const { Host } = hostedViews();
    const { result } = renderHook(
      () => ({ mine: useToolApprovals({ workspaceUuid: 'w', sessionUuid: 's', messages: NO_MESSAGES }), other: useToolApprovals({ workspaceUuid: 'w', sessionUuid: 'other', messages: NO_MESSAGES }) }),
      { wrapper: Host },
    );
    await act(async () => {
      result.current.mine.onApprovalAction('ap-1', 'reject');
      await Promise.resolve();
    });
    expect(result.current.mine.approvalActionStates).toEqual({});
    expect(error).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('The approval was not submitted. Please try again');
  });

  it('shares the in-flight state between two views of one session under one host', async () => {
    let settle: (value: unknown) => void = () => undefined;
    send.mockReturnValue(new Promise((resolve) => (settle = resolve)));
    const { Host, store } = hostedViews();
    const useView = () => useToolApprovals({ workspaceUuid: 'w', sessionUuid: 's', messages: NO_MESSAGES });
    const { result } = renderHook(() => ({ main: useView(), side: useView() }), { wrapper: Host });
    act(() => result.current.main.onApprovalAction('ap-1', 'approve'));
    expect(result.current.side.approvalActionStates).toEqual({ 'ap-1': 'approve' });
    act(() => result.current.side.onApprovalAction('ap-1', 'approve'));
    expect(send).toHaveBeenCalledTimes(1);
    await act(async () => settle({}));
    expect(store()?.pendingToolApprovalRequestsRef.current.size).toBe(0);
  });
});

// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { singleElementNode, type ToolApprovalAction, type ToolCallNode } from '../../../../chat';
import { applyLocale } from '../../../../i18n';
import { sampleInputRequest, samplePlan, sampleStep } from '../../model/plan/planFixtures';
import { ToolCallCard } from '../tool-calls/ToolCallCard';
import { AgentRenderCard } from './AgentRenderCard';
import { ChatCardsProvider, type ChatCardsContextValue } from './ChatCardsContext';

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(cleanup);

function renderCard(node: ToolCallNode, value: ChatCardsContextValue = {}) {
  return render(
    <ChatCardsProvider value={value}>
      <ToolCallCard node={node} isStreaming={false} isSweeping={false} />
    </ChatCardsProvider>,
  );
}

const pendingCall = (partial: Partial<ToolCallNode> = {}): ToolCallNode => ({
  type: 'tool_call',
  toolCallId: 'c1',
  toolName: 'bash',
  title: 'curl the API',
  command: 'curl -H "Authorization: Bearer sk-abcdefghijklmnopqr" https://example.test',
  status: 'pending',
  approval: { state: 'pending', approvalId: 'ap-1', availableActions: ['approve', 'approve_for_1h', 'reject'] },
  ...partial,
});

describe('tool-call card', () => {
  it('masks credential lines until Show, and copies the full text', async () => {
    const writeText = vi.fn(() => Promise.resolve());
    Object.assign(navigator, { clipboard: { writeText } });
    renderCard({ ...pendingCall(), status: 'completed', approval: undefined, output: 'ok\npassword=hunter2\ndone' });
    fireEvent.click(screen.getByRole('button', { name: /Ran command/ }));
    const region = screen.getByRole('region');
    expect(region.textContent).not.toContain('hunter2');
    expect(document.body.textContent).not.toContain('sk-abcdefghijklmnopqr');
    fireEvent.click(screen.getByRole('button', { name: 'Show' }));
    expect(region.textContent).toContain('password=hunter2');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Copy result' }));
    });
    expect(writeText).toHaveBeenCalledWith('ok\npassword=hunter2\ndone');
  });

  it('offers Approve and Reject but never the one-hour approval, and reports the click', () => {
    const onApprovalAction = vi.fn<(id: string, action: ToolApprovalAction) => void>();
    renderCard(pendingCall(), { onApprovalAction });
    expect(screen.queryByText(/1 hour/)).toBeNull();
    const buttons = screen.getAllByRole('button').filter((button) => ['Approve', 'Reject'].includes(button.textContent ?? ''));
    expect(buttons.map((button) => button.textContent)).toEqual(['Approve', 'Reject']);
    fireEvent.click(screen.getByRole('button', { name: 'Reject' }));
    expect(onApprovalAction).toHaveBeenCalledWith('ap-1', 'reject');
  });

  it('disables the buttons while an answer is being sent', () => {
    renderCard(pendingCall(), { onApprovalAction: () => {}, approvalActionStates: { 'ap-1': 'approve' } });
    expect((screen.getByRole('button', { name: 'Submitting...' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Reject' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('shows a configuration change’s buttons only to the user who asked for it', () => {
    const call = pendingCall({
      toolName: 'update_agent_config',
      agentConfig: {
        kind: 'update',
        changes: [{ key: 'LOG_LEVEL', before: { display: 'info', secret: false }, after: { display: 'debug', secret: false } }],
        confirmable: true,
        status: 'validated',
        actorId: 'user:alice',
        restartRequired: false,
        warnings: [],
        risks: [],
      },
    });
    const { unmount } = renderCard(call, { onApprovalAction: () => {}, currentAuthorId: 'user:bob' });
    expect(screen.getByText('Update local configuration')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Approve' })).toBeNull();
    unmount();
    renderCard(call, { onApprovalAction: () => {}, currentAuthorId: 'user:alice' });
    expect(screen.getByRole('button', { name: 'Approve' })).toBeTruthy();
  });
});

describe('plan cards', () => {
  const node = (type: string, props: Record<string, unknown>) => singleElementNode('root', type, props);

  it('approval card sends the rejection text on Enter, but not while composing', () => {
    const onPlanApprovalAction = vi.fn();
    render(
      <ChatCardsProvider value={{ plan: { onPlanApprovalAction } }}>
        <AgentRenderCard node={node('AgentPlanApprovalCard', { plan: samplePlan() })} />
      </ChatCardsProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Adjust' }));
    const area = screen.getByRole('textbox');
    fireEvent.change(area, { target: { value: ' smaller ' } });
    fireEvent.keyDown(area, { key: 'Enter', keyCode: 229 });
    fireEvent.keyDown(area, { key: 'Enter', isComposing: true });
    expect(onPlanApprovalAction).not.toHaveBeenCalled();
    fireEvent.keyDown(area, { key: 'Enter' });
    expect(onPlanApprovalAction).toHaveBeenCalledWith('plan-1', 1, 'reject', 'smaller', { runId: 'run-1', seq: 5 });
  });

  it('input card answers an option at once and carries the run position', () => {
    const onPlanInputResponse = vi.fn();
    render(
      <ChatCardsProvider value={{ plan: { onPlanInputResponse } }}>
        <AgentRenderCard node={node('AgentPlanInputCard', { request: sampleInputRequest() })} />
      </ChatCardsProvider>,
    );
    expect(screen.getByRole('button', { name: /1\. Standard \(Recommended\)/ })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Ignore' }));
    expect(onPlanInputResponse).toHaveBeenCalledWith('req-1', [{ question_id: 'depth', option_id: 'execute_directly' }], { runId: 'run-1', seq: 2 });
  });

  it('step card orders Cancel before Continue and is read-only once the plan ended', () => {
    const onPlanStepAction = vi.fn();
    const { unmount } = render(
      <ChatCardsProvider value={{ plan: { onPlanStepAction } }}>
        <AgentRenderCard node={node('AgentPlanStepCard', { step: sampleStep() })} />
      </ChatCardsProvider>,
    );
    const labels = screen.getAllByRole('button').map((button) => button.textContent);
    expect(labels).toEqual(['Cancel', 'Continue']);
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(onPlanStepAction).toHaveBeenCalledWith(expect.objectContaining({ item_id: 'i1' }), 'continue');
    unmount();
    render(
      <ChatCardsProvider value={{ plan: { onPlanStepAction, terminalPlanStatusById: { 'plan-1': 'plan_completed' } } }}>
        <AgentRenderCard node={node('AgentPlanStepCard', { step: sampleStep() })} />
      </ChatCardsProvider>,
    );
    expect(screen.getAllByRole('button').every((button) => (button as HTMLButtonElement).disabled)).toBe(true);
  });

  it('shows the fixed Chinese default labels in the UI language', async () => {
    const interaction = {
      plan_id: 'p', plan_revision: 1,
      interaction_schema: { schema_id: 's', kind: 'k', title: 'Questions', fields: [{ id: 'f', label: 'Name', type: 'text' }], actions: [{ id: 'accept', label: '确定' }, { id: 'custom', label: '保存草稿' }] },
    };
    render(<AgentRenderCard node={node('AgentPlanInteractionCard', { interaction })} />);
    expect(screen.getByRole('button', { name: 'OK' })).toBeTruthy();
    expect(screen.getByRole('button', { name: '保存草稿' })).toBeTruthy();
    await act(async () => {
      await applyLocale('zh-CN');
    });
    expect(screen.getByRole('button', { name: '确定' })).toBeTruthy();
    await act(async () => {
      await applyLocale('en-US');
    });
  });

  it('draws nothing for a payload that fails its schema', () => {
    const { container } = render(<AgentRenderCard node={node('AgentPlanCard', { plan: samplePlan({ input_context: undefined }) })} />);
    expect(container.innerHTML).toBe('');
  });
});

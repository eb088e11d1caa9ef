// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import type { AgentRuntimeResult } from '../../../../chat';
import { applyLocale } from '../../../../i18n';
import { AgentConfigCard } from './AgentConfigCard';
import { ChatCardsProvider } from './ChatCardsContext';
import { RuntimeResultCard } from './RuntimeResultCard';

beforeAll(async () => {
  await applyLocale('en-US');
});
afterEach(cleanup);

const result: AgentRuntimeResult = { contract_version: 'agent_runtime_result.v2', message_uuid: 'r1', data: {}, stop_reason: 'max_llm_calls', can_continue: true };

describe('runtime result card', () => {
  it('offers to continue once, without letting the click reach the message', () => {
    const onContinue = vi.fn();
    const outer = vi.fn();
    const { rerender } = render(
      <div onClick={outer}>
        <ChatCardsProvider value={{ runtimeResult: { continuedResultKeys: new Set(), isContinueEnabled: true, onContinue } }}>
          <RuntimeResultCard result={result} canContinueFromStream />
        </ChatCardsProvider>
      </div>,
    );
    expect(screen.getByRole('heading').textContent).toBe('Model call limit reached');
    fireEvent.click(screen.getByRole('button', { name: 'Continue' }));
    expect(onContinue).toHaveBeenCalledWith('r1');
    expect(outer).not.toHaveBeenCalled();
    rerender(
      <ChatCardsProvider value={{ runtimeResult: { continuedResultKeys: new Set(['r1']), isContinueEnabled: true, onContinue } }}>
        <RuntimeResultCard result={result} canContinueFromStream />
      </ChatCardsProvider>,
    );
    expect(screen.queryByRole('button', { name: 'Continue' })).toBeNull();
  });

  it('offers nothing unless the stream allows continuing', () => {
    render(<RuntimeResultCard result={result} canContinueFromStream={false} />);
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('agent configuration card', () => {
  it('never shows a secret value, only its fingerprint', () => {
    render(
      <AgentConfigCard
        status="completed"
        snapshot={{
          kind: 'read',
          entries: [
            { key: 'AGENT_UPDATE_BASE_URL', active: { display: 'https://user:pw@updates', secret: true, fingerprint: '3f9a0c1d2e4b' }, persisted: { display: 'x', secret: true }, source: 'file', pendingActivation: false, activationMode: 'automatic_restart_when_idle' },
            { key: 'CUSTOM_KEY', active: { display: '', secret: false }, persisted: { display: 'on', secret: false }, source: 'env', pendingActivation: true, activationMode: 'immediate_when_changed_alone' },
          ],
        }}
      />,
    );
    expect(document.body.textContent).not.toContain('user:pw');
    expect(document.body.textContent).toContain('Hidden (fingerprint 3f9a0c1d2e4b)');
    expect(document.body.textContent).toContain('CUSTOM_KEY: Empty');
    expect(document.body.textContent).toContain('2 settings · 1 pending activation');
  });
});

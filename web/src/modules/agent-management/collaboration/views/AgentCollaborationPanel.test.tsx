// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../../../i18n';
import { ThemeProvider } from '../../../../theme';
import type { CollaborationSnapshot } from '../collaborationApi';
import { AgentCollaborationPanel, type AgentCollaborationPanelProps } from './AgentCollaborationPanel';

const api = vi.hoisted(() => ({
  loadCollaboration: vi.fn(),
  loadTrusts: vi.fn(),
  saveCard: vi.fn(),
  saveTrust: vi.fn(),
  deleteTrust: vi.fn(),
}));
vi.mock('../collaborationApi', () => api);

const UUID = '7c1e4b2a-90d3-4f6e-a8b5-2d9c0f1e3a47';
const snapshot = (): CollaborationSnapshot => ({
  card: { canonicalName: 'ops-bot_k3v9xq', canonicalNameSuffix: '_k3v9xq', description: 'Ops', enabled: true },
  trusts: [{ approvalMode: 'default', enabled: false, guardPrompt: 'Read only', sourceAgentUuid: UUID, sourceCanonicalName: 'reader_q1w2e3', sourceDisplayName: 'Reader' }],
  reachable: [],
});
const props: AgentCollaborationPanelProps = {
  agentUuid: 'agt',
  agentName: 'Ops',
  agentDescription: '',
  workspaceUuid: 'ws',
  workspaceName: 'Loopback',
  canManage: true,
  isDetailLoading: false,
  hasDetailError: false,
  isRuntimeConfigDisabled: false,
  runtimeConfigDisabledReason: null,
};
const draw = (overrides: Partial<AgentCollaborationPanelProps> = {}) => (
  <ThemeProvider>
    <AgentCollaborationPanel {...props} {...overrides} />
  </ThemeProvider>
);

beforeAll(async () => {
  await applyLocale('en-US');
});
beforeEach(() => {
  api.loadCollaboration.mockResolvedValue(snapshot());
  api.loadTrusts.mockResolvedValue(snapshot().trusts);
  api.saveTrust.mockResolvedValue(UUID);
});
afterEach(() => {
  cleanup();
  vi.resetAllMocks();
});

describe('AgentCollaborationPanel', () => {
  it('waits for the agent detail before loading anything', async () => {
    const view = render(draw({ isDetailLoading: true }));
    await screen.findByText('Loading Agent Collaboration');
    expect(api.loadCollaboration).not.toHaveBeenCalled();
    view.rerender(draw());
    await screen.findByText('Reader');
    expect(api.loadCollaboration).toHaveBeenCalledTimes(1);
  });

  it('closes an open dialog and forgets its form when the right to manage is lost', async () => {
    const view = render(draw());
    fireEvent.click(await screen.findByRole('button', { name: 'Add authorization' }));
    fireEvent.change(await screen.findByRole('textbox', { name: 'Caller Agent Identifier' }), { target: { value: 'new-caller_a1b2c3' } });
    view.rerender(draw({ canManage: false }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    await screen.findByText(/Your account can only view Agent Collaboration/);
    view.rerender(draw());
    fireEvent.click(await screen.findByRole('button', { name: 'Add authorization' }));
    expect((await screen.findByRole('textbox', { name: 'Caller Agent Identifier' })).getAttribute('value')).toBe('');
  });
});

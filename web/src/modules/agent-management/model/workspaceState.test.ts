import { describe, expect, it } from 'vitest';

import { workspaceDerivedState, type WorkspaceStateInput } from './workspaceState';

const base: WorkspaceStateInput = { detailLoading: false, hasSummary: true, status: 'idle', maintenance: false, hasOpenSession: false, canManageAgent: true, canCreateTask: true };

describe('workspaceDerivedState', () => {
  it.each([
    ['online', {}, { chatBlocked: false, mutationsDisabled: false, readOnlyReason: null, canCreateTask: true, collaborationBlocked: false }],
    ['creating', { status: 'creating' }, { chatBlocked: true, mutationsDisabled: true, readOnlyReason: 'creating', canCreateTask: false }],
    ['offline in maintenance keeps its chat', { status: 'offline', maintenance: true }, { chatBlocked: false, mutationsDisabled: true, readOnlyReason: 'unavailable', canCreateTask: true }],
    ['suspended in maintenance stays blocked', { status: 'suspend', maintenance: true }, { chatBlocked: true, canCreateTask: false }],
    ['unpaid', { status: 'payment_failed' }, { chatBlocked: false, collaborationBlocked: true, mutationsDisabled: false }],
    ['no manage permission', { canManageAgent: false, status: 'creating' }, { readOnlyReason: 'permission', canDeleteAgent: false }],
    ['detail pending with an open session', { detailLoading: true, hasOpenSession: true }, { detailPending: true, mutationsDisabled: true, chatMutationsDisabled: false }],
    ['no summary yet', { hasSummary: false }, { detailPending: true, chatMutationsDisabled: true, canCreateTask: false, canDeleteAgent: false }],
  ])('%s', (_name, patch, expected) => {
    expect(workspaceDerivedState({ ...base, ...patch })).toMatchObject(expected);
  });
});

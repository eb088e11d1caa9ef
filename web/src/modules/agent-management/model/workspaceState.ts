import { HttpError } from '../../../http';

// What the workspace page allows, derived from the agent's status on every render.

export type ReadOnlyReason = 'permission' | 'creating' | 'unavailable' | null;

export interface WorkspaceStateInput {
  detailLoading: boolean;
  hasSummary: boolean;
  status: string | null;
  maintenance: boolean;
  hasOpenSession: boolean;
  canManageAgent: boolean;
  canCreateTask: boolean;
}

export interface WorkspaceDerivedState {
  detailPending: boolean;
  unavailable: boolean;
  maintenance: boolean;
  chatBlocked: boolean;
  collaborationBlocked: boolean;
  mutationsDisabled: boolean;
  chatMutationsDisabled: boolean;
  readOnlyReason: ReadOnlyReason;
  canCreateTask: boolean;
  canDeleteAgent: boolean;
}

export function workspaceDerivedState(input: WorkspaceStateInput): WorkspaceDerivedState {
  const detailPending = input.detailLoading || !input.hasSummary;
  const unavailable = input.status === 'creating' || input.status === 'offline' || input.status === 'suspend';
  // An offline agent in maintenance keeps its chat open so messages queue until it returns.
  const chatBlocked = unavailable && !(input.status === 'offline' && input.maintenance);
  let readOnlyReason: ReadOnlyReason = null;
  if (!input.canManageAgent) readOnlyReason = 'permission';
  else if (input.status === 'creating') readOnlyReason = 'creating';
  else if (unavailable) readOnlyReason = 'unavailable';
  return {
    detailPending,
    unavailable,
    maintenance: input.maintenance,
    chatBlocked,
    collaborationBlocked: unavailable || input.status === 'payment_failed',
    mutationsDisabled: detailPending || unavailable,
    chatMutationsDisabled: chatBlocked || (detailPending && !input.hasOpenSession),
    readOnlyReason,
    canCreateTask: input.canCreateTask && input.hasSummary && !chatBlocked,
    canDeleteAgent: input.canManageAgent && input.hasSummary,
  };
}

export type AgentLoadFailure = 'notFound' | 'loadFailed';

export function agentLoadFailureOf(error: unknown): AgentLoadFailure {
  if (error instanceof HttpError) {
    if (error.status === 403 || error.status === 404) return 'notFound';
    if (error.errorCode === 'agent_not_found' || error.errorCode === 'resource_not_found') return 'notFound';
  }
  return 'loadFailed';
}

import { loadAgentCreateCheck } from '../../api';
import type { AgentCreateCheck } from '../../model/agentList';
import { useKeyedRequest } from '../useKeyedRequest';

export type WizardCheck = { phase: 'checking' } | { phase: 'failed' } | { phase: 'done'; check: AgentCreateCheck };

/** Why creation is blocked, as a key under `creator.createErrorDialog`; null when allowed. */
export function createBlockKey(state: WizardCheck): string | null {
  if (state.phase === 'checking') return null;
  if (state.phase === 'failed') return 'checkFailedDescription';
  if (state.check.canCreateAgent) return null;
  return state.check.agentLimitReached ? 'agentLimitReachedDescription' : 'createUnavailableDescription';
}

/** The create check of the current workspace; an answer for another workspace is dropped. */
export function useCreateCheck(workspace: string | null): WizardCheck {
  const request = useKeyedRequest(`check:${workspace ?? ''}`, loadAgentCreateCheck);
  if (request.loading) return { phase: 'checking' };
  return request.value ? { phase: 'done', check: request.value } : { phase: 'failed' };
}

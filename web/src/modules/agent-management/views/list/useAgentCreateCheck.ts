import { useEffect, useState } from 'react';

import { loadAgentCreateCheck } from '../../api';
import type { AgentCreateCheck } from '../../model/agentList';

export type CreateCheckState = { phase: 'checking' } | { phase: 'failed' } | { phase: 'done'; check: AgentCreateCheck };

/** Asks once per visit whether this workspace may create another agent (managers only). */
export function useAgentCreateCheck(enabled: boolean): CreateCheckState {
  const [state, setState] = useState<CreateCheckState>({ phase: 'checking' });
  useEffect(() => {
    if (!enabled) return;
    let current = true;
    loadAgentCreateCheck().then(
      (check) => current && setState({ phase: 'done', check }),
      () => current && setState({ phase: 'failed' }),
    );
    return () => {
      current = false;
    };
  }, [enabled]);
  return state;
}

/** Why "New Agent" is disabled, as a translation key; null when it is enabled. */
export function createBlockReason(state: CreateCheckState): string | null {
  if (state.phase === 'checking') return 'createCheck.checking';
  if (state.phase === 'failed') return 'createCheck.failed';
  if (state.check.canCreateAgent) return null;
  return state.check.agentLimitReached ? 'createCheck.limitReached' : 'createCheck.unavailable';
}

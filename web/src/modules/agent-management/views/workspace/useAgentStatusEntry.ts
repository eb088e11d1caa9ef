import { useEffect, useState } from 'react';

import { loadAgentStatuses } from '../../api';
import type { AgentStatusEntry } from '../../model/agentStatuses';

export const WORKSPACE_STATUS_POLL_MS = 10_000;

/** Whether the agent's status is still worth watching: unknown, in maintenance, offline or creating. */
export function keepsPolling(entry: AgentStatusEntry | null): boolean {
  return !entry || entry.maintenance || entry.availability === 'offline' || entry.availability === 'creating';
}

/**
 * The agent's status entry, asked for at once and again every 10 s while it is worth watching;
 * a failed request is retried the same way. `trigger` restarts the series.
 */
export function useAgentStatusEntry(agentUuid: string, trigger: string): AgentStatusEntry | null {
  const [entry, setEntry] = useState<{ agentUuid: string; value: AgentStatusEntry | null } | null>(null);
  useEffect(() => {
    if (!agentUuid) return;
    let cancelled = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const round = async () => {
      let next: AgentStatusEntry | null = null;
      let failed = false;
      try {
        next = (await loadAgentStatuses([agentUuid])).find((item) => item.agentUuid === agentUuid) ?? null;
      } catch {
        failed = true;
      }
      if (cancelled) return;
      if (!failed) setEntry({ agentUuid, value: next });
      if (failed || keepsPolling(next)) timer = setTimeout(() => void round(), WORKSPACE_STATUS_POLL_MS);
    };
    void round();
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [agentUuid, trigger]);
  // An answer about another agent never shows.
  return entry?.agentUuid === agentUuid ? entry.value : null;
}

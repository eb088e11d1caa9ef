import { useEffect, useRef, useState } from 'react';

import type { ChatMessage, ChatSessionDetail } from '../../../../chat';
import { isAgentListedAvailable, newestAgentNotice } from '../../model/runtime/agentReadiness';

export const AGENT_READY_RECHECK_MS = 10_000;

export interface AgentReadinessInput {
  agentUuid: string | undefined;
  messages: readonly ChatMessage[];
  /** The history has loaded: notices already in it are the past, not news. */
  ready: boolean;
  allowMaintenanceQueue: boolean;
  onAgentUpgradeStateChange?: (() => void) | undefined;
  /** Reads the session's detail again and merges it; resolves with it, or undefined when the read failed. */
  refreshDetail: () => Promise<ChatSessionDetail | undefined>;
}

/**
 * Follows the agent's upgrade and connection notices: each newer one is reported to the host, and
 * after the agent reconnects (unless messages may queue through maintenance) the composer waits
 * while the session's detail is read again every 10 seconds until it lists the agent as available.
 */
export function useAgentReadiness(input: AgentReadinessInput): { waitingForAgent: boolean } {
  const { ready, messages, agentUuid, allowMaintenanceQueue, onAgentUpgradeStateChange, refreshDetail } = input;
  const newest = ready ? newestAgentNotice(messages, agentUuid) : undefined;
  const newestId = newest?.id;
  const newestAt = newest?.at;
  const newestKind = newest?.kind;
  const seen = useRef<{ id: string | undefined; at: number } | null>(null);
  const [waiting, setWaiting] = useState(false);

  // The newest notice when the history arrived is the baseline; only a later one is news.
  useEffect(() => {
    if (!ready) return;
    if (seen.current === null) {
      seen.current = { id: newestId, at: newestAt ?? Number.NEGATIVE_INFINITY };
      return;
    }
    if (newestId === undefined || newestAt === undefined || newestId === seen.current.id || newestAt < seen.current.at) return;
    seen.current = { id: newestId, at: newestAt };
    onAgentUpgradeStateChange?.();
    setWaiting(newestKind === 'agent_ready');
  }, [ready, newestId, newestAt, newestKind, onAgentUpgradeStateChange]);

  // Judged on details read after the notice: the one held may predate the reconnection. One read
  // at a time; the next starts 10 seconds after the previous one finished.
  const holding = waiting && !allowMaintenanceQueue;
  useEffect(() => {
    if (!holding) return undefined;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const check = () => {
      void refreshDetail().then((detail) => {
        if (stopped) return;
        if (isAgentListedAvailable(detail, agentUuid)) setWaiting(false);
        else timer = setTimeout(check, AGENT_READY_RECHECK_MS);
      });
    };
    check();
    return () => {
      stopped = true;
      if (timer) clearTimeout(timer);
    };
  }, [holding, refreshDetail, agentUuid]);

  return { waitingForAgent: holding };
}

// The console's data: the card, the trusts and the reachable agents, loaded together once the
// agent's detail is there (and again on retry), never polled. Trust changes run one at a time.
import { useCallback, useEffect, useRef, useState } from 'react';

import { deleteTrust, loadCollaboration, loadTrusts, saveCard, saveTrust, type CollaborationSnapshot, type TrustChange } from './collaborationApi';
import { patchTrustLocally, type AgentA2AExport } from './model/collaborationRecords';

export interface CollaborationLoad {
  agentUuid: string;
  workspaceUuid: string;
  isDetailLoading: boolean;
  hasDetailError: boolean;
}

export function useCollaboration({ agentUuid, workspaceUuid, isDetailLoading, hasDetailError }: CollaborationLoad) {
  const [snapshot, setSnapshot] = useState<CollaborationSnapshot | null>(null);
  const [attempt, setAttempt] = useState(0);
  // The load each answer belongs to: a newer load (another agent, a retry) shows as loading until its own answer.
  const loadKey = `${agentUuid}\n${workspaceUuid}\n${attempt}`;
  const [answered, setAnswered] = useState<{ key: string; failed: boolean } | null>(null);
  const [cardBusy, setCardBusy] = useState(false);
  const [trustBusy, setTrustBusy] = useState(false);
  const trustRunning = useRef(false);

  useEffect(() => {
    if (isDetailLoading || hasDetailError || !agentUuid) return undefined;
    const controller = new AbortController();
    loadCollaboration(agentUuid, workspaceUuid, controller.signal).then(
      (next) => {
        setSnapshot(next);
        setAnswered({ key: loadKey, failed: false });
      },
      () => {
        if (!controller.signal.aborted) setAnswered({ key: loadKey, failed: true });
      },
    );
    return () => controller.abort();
  }, [agentUuid, workspaceUuid, isDetailLoading, hasDetailError, loadKey]);

  const retry = useCallback(() => setAttempt((count) => count + 1), []);

  const saveExport = useCallback(
    async (card: { canonicalName: string; description: string; enabled: boolean }): Promise<boolean> => {
      if (cardBusy) return false;
      setCardBusy(true);
      try {
        const saved: AgentA2AExport = await saveCard(agentUuid, workspaceUuid, card);
        setSnapshot((previous) => (previous ? { ...previous, card: saved } : previous));
        return true;
      } catch {
        return false;
      } finally {
        setCardBusy(false);
      }
    },
    [agentUuid, workspaceUuid, cardBusy],
  );

  /** Runs one trust change; false when it failed or another was running. */
  const runTrust = useCallback(async (work: () => Promise<void>): Promise<boolean> => {
    if (trustRunning.current) return false;
    trustRunning.current = true;
    setTrustBusy(true);
    try {
      await work();
      return true;
    } catch {
      return false;
    } finally {
      trustRunning.current = false;
      setTrustBusy(false);
    }
  }, []);

  const putTrust = useCallback(
    (change: TrustChange) =>
      runTrust(async () => {
        const uuid = await saveTrust(agentUuid, workspaceUuid, change);
        try {
          const trusts = await loadTrusts(agentUuid, workspaceUuid);
          setSnapshot((previous) => (previous ? { ...previous, trusts } : previous));
        } catch {
          // The save went through; the list is patched by hand until the next load.
          const saved = { typed: change.caller.trim(), uuid, approvalMode: change.approvalMode, enabled: change.enabled, guardPrompt: change.guardPrompt.trim() };
          setSnapshot((previous) => (previous ? { ...previous, trusts: patchTrustLocally(previous.trusts, saved) } : previous));
        }
      }),
    [agentUuid, workspaceUuid, runTrust],
  );

  const removeTrust = useCallback(
    (sourceAgentUuid: string) =>
      runTrust(async () => {
        await deleteTrust(agentUuid, workspaceUuid, sourceAgentUuid);
        setSnapshot((previous) => (previous ? { ...previous, trusts: previous.trusts.filter((trust) => trust.sourceAgentUuid !== sourceAgentUuid) } : previous));
      }),
    [agentUuid, workspaceUuid, runTrust],
  );

  const current = answered?.key === loadKey ? answered : null;
  const loading = isDetailLoading || (!hasDetailError && current === null);
  const failed = hasDetailError || current?.failed === true;
  return { snapshot, loading, failed, retry, cardBusy, trustBusy, saveExport, putTrust, removeTrust };
}

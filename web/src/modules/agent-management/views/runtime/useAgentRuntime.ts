import { useCallback, useEffect, useRef, useState } from 'react';

import { readAgentRuntime } from '../../runtimeApi';
import type { AgentRuntimeSnapshot } from '../../model/agentRuntimeSnapshot';
import { usePageVisible } from './usePageVisible';

/** The runtime as last reported, read on entry and whenever the page comes back; one read at a time. */
export function useAgentRuntime(agentUuid: string, workspaceUuid: string, recorded: AgentRuntimeSnapshot) {
  const [snapshot, setSnapshot] = useState<AgentRuntimeSnapshot | null>(null);
  const [reading, setReading] = useState(false);
  const [failed, setFailed] = useState(false);
  const inFlight = useRef(false);
  const recordedRef = useRef(recorded);
  useEffect(() => {
    recordedRef.current = recorded;
  });
  const { wakeups } = usePageVisible();

  const read = useCallback(async () => {
    if (inFlight.current) return;
    inFlight.current = true;
    setReading(true);
    try {
      setSnapshot(await readAgentRuntime(agentUuid, workspaceUuid, recordedRef.current));
      setFailed(false);
    } catch {
      setFailed(true);
    } finally {
      inFlight.current = false;
      setReading(false);
    }
  }, [agentUuid, workspaceUuid]);

  useEffect(() => {
    void read();
  }, [read, wakeups]);

  return { snapshot, reading, failed, read };
}

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { accountUuidOf } from '../../../session/currentUser';
import { useSessionStore } from '../../../session/sessionStore';
import { fetchAgentLabels, fetchUsageOverview, type UsageScope } from '../api';
import type { AgentLabel } from '../model/agentLabels';
import type { UsageOverview, UsageRange } from '../model/overview';
import { browserTimeZone, resolveUsageTimeZone } from '../model/timeZone';

export function useUsageScope(): UsageScope {
  const accountUuid = useSessionStore((state) => accountUuidOf(state.currentUser) ?? '');
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid ?? '');
  const workspaceZone = useSessionStore((state) => state.currentUser?.workspaceInfo?.timezone);
  const timeZone = resolveUsageTimeZone(workspaceZone, browserTimeZone());
  return useMemo(() => ({ accountUuid, workspaceUuid, timeZone }), [accountUuid, workspaceUuid, timeZone]);
}

const scopeKey = (scope: UsageScope) => [scope.accountUuid, scope.workspaceUuid, scope.timeZone].join('\u0000');

/** The report of one range for the scope; null while loading, `failed` after a quiet failure. */
export function useOverview(scope: UsageScope, range: UsageRange) {
  const key = `${scopeKey(scope)}\u0000${range}`;
  const [answer, setAnswer] = useState<{ key: string; overview: UsageOverview | null; receivedAt: number } | null>(null);
  useEffect(() => {
    let live = true;
    fetchUsageOverview(scope, range).then(
      (overview) => live && setAnswer({ key, overview, receivedAt: Date.now() }),
      () => live && setAnswer({ key, overview: null, receivedAt: Date.now() }),
    );
    return () => {
      live = false;
    };
  }, [scope, range, key]);
  if (answer?.key !== key) return { loading: true, overview: null, receivedAt: 0 };
  return { loading: false, overview: answer.overview, receivedAt: answer.receivedAt };
}

/** Labels of agents, each asked once per workspace, found or not. */
export function useAgentLabels(scope: UsageScope, agentUuids: readonly string[]) {
  const [labels, setLabels] = useState<Map<string, AgentLabel>>(() => new Map());
  const [pending, setPending] = useState(0);
  const asked = useRef<{ workspace: string; ids: Set<string> }>({ workspace: scope.workspaceUuid, ids: new Set() });
  const workspace = scope.workspaceUuid;
  const [labelWorkspace, setLabelWorkspace] = useState(workspace);
  if (labelWorkspace !== workspace) {
    setLabelWorkspace(workspace);
    setLabels(new Map());
  }
  const idsKey = agentUuids.join(',');

  useEffect(() => {
    if (asked.current.workspace !== workspace) asked.current = { workspace, ids: new Set() };
    const fresh = [...new Set(idsKey ? idsKey.split(',') : [])].filter((id) => !asked.current.ids.has(id));
    if (fresh.length === 0) return;
    for (const id of fresh) asked.current.ids.add(id);
    let live = true;
    setPending((count) => count + 1);
    fetchAgentLabels(scope, fresh)
      .then(
        (found) => {
          if (!live) return;
          setLabels((current) => {
            const next = new Map(current);
            for (const label of found) next.set(label.agentUuid, label);
            return next;
          });
        },
        () => undefined,
      )
      .finally(() => setPending((count) => count - 1));
    return () => {
      live = false;
    };
  }, [scope, workspace, idsKey]);

  const labelOf = useCallback((agentUuid: string) => labels.get(agentUuid)?.name ?? agentUuid, [labels]);
  return { labels, labelOf, loading: pending > 0 };
}

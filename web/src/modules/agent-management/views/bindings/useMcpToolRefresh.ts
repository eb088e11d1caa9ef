import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { refreshAllMcpTools, refreshMcpTools } from '../../bindingsApi';
import { toolsAvailable } from '../../model/bindings/installationTone';
import {
  EMPTY_REFRESH_STATE,
  keepServedTools,
  reconcileRefresh,
  withOverlays,
  type RefreshErrorKind,
  type RefreshState,
} from '../../model/bindings/mcpToolRefresh';
import type { ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { INSTALLATION_POLL_MS } from './useAgentResourceInstallations';

export interface McpToolRefreshInput {
  agentUuid: string;
  boundMcpUuids: readonly string[];
  enabled: boolean;
  installationsByResourceUuid: ReadonlyMap<string, ResourceInstallation>;
  refreshRuntimeInstallations: () => Promise<void>;
  workspaceUuid: string;
}

export type RefreshAllResult = { count: number; status: 'accepted' | 'noop' } | { status: 'failed' };

interface KeyedState {
  key: string;
  refresh: RefreshState;
  refreshingAll: boolean;
  result: RefreshAllResult | null;
}

const blank = (key: string): KeyedState => ({ key, refresh: EMPTY_REFRESH_STATE, refreshingAll: false, result: null });

/** Tool refreshes of the agent's tool servers, one at a time or all at once. */
export function useMcpToolRefresh({ agentUuid, boundMcpUuids, enabled, installationsByResourceUuid, refreshRuntimeInstallations, workspaceUuid }: McpToolRefreshInput) {
  const key = `${workspaceUuid}\n${agentUuid}`;
  const [stored, setStored] = useState<KeyedState>(() => blank(key));
  // State of another workspace or agent reads as no refresh at all.
  const current = stored.key === key ? stored : blank(key);
  const state = current.refresh;
  const isRefreshingAll = current.refreshingAll;
  const refreshAllResult = current.result;
  const stateRef = useRef(state);
  const keyRef = useRef(key);
  const refreshingAllRef = useRef(false);
  const versions = useRef(new Map<string, number>());
  const reloadRef = useRef(refreshRuntimeInstallations);
  const bound = useMemo(() => new Set(boundMcpUuids), [boundMcpUuids]);

  const change = useCallback((forKey: string, next: (previous: KeyedState) => Partial<KeyedState>) => {
    setStored((previous) => {
      const base = previous.key === forKey ? previous : blank(forKey);
      const patch = next(base);
      if (base === previous && (Object.keys(patch) as Array<keyof KeyedState>).every((name) => patch[name] === base[name])) return previous;
      const value = { ...base, ...patch };
      if (keyRef.current === forKey) stateRef.current = value.refresh;
      return value;
    });
  }, []);
  const update = (next: (previous: RefreshState) => RefreshState) => change(key, (previous) => ({ refresh: next(previous.refresh) }));

  useEffect(() => {
    reloadRef.current = refreshRuntimeInstallations;
  });

  useEffect(() => {
    keyRef.current = key;
    versions.current = new Map();
    refreshingAllRef.current = false;
    stateRef.current = EMPTY_REFRESH_STATE;
  }, [key]);

  useEffect(() => {
    const refresh = stateRef.current;
    if (refresh.entries.size + refresh.overlays.size + refresh.errors.size === 0) return;
    change(key, (previous) => ({ refresh: reconcileRefresh(previous.refresh, installationsByResourceUuid, bound) }));
  }, [bound, change, installationsByResourceUuid, key]);

  const waiting = state.entries.size > 0;
  useEffect(() => {
    if (!waiting) return undefined;
    const timer = window.setInterval(() => void reloadRef.current(), INSTALLATION_POLL_MS);
    return () => window.clearInterval(timer);
  }, [waiting]);

  const bump = (id: string) => {
    const version = (versions.current.get(id) ?? 0) + 1;
    versions.current.set(id, version);
    return version;
  };

  const refreshOne = async (resourceUuid: string): Promise<boolean> => {
    const reported = installationsByResourceUuid.get(resourceUuid);
    if (!enabled || !bound.has(resourceUuid) || refreshingAllRef.current || stateRef.current.entries.has(resourceUuid) || !toolsAvailable(reported ?? null)) return false;
    const version = bump(resourceUuid);
    const callKey = key;
    const previousAttemptUuid = reported?.attemptUuid ?? null;
    update((previous) => {
      const entries = new Map(previous.entries).set(resourceUuid, { attemptUuid: null, previousAttemptUuid, version });
      const errors = new Map(previous.errors);
      errors.delete(resourceUuid);
      return { ...previous, entries, errors };
    });
    const current = () => keyRef.current === callKey && versions.current.get(resourceUuid) === version;
    try {
      const next = await refreshMcpTools(agentUuid, resourceUuid, workspaceUuid);
      if (!current()) return false;
      update((previous) => ({
        entries: new Map(previous.entries).set(resourceUuid, { attemptUuid: next.attemptUuid, previousAttemptUuid, version }),
        overlays: new Map(previous.overlays).set(resourceUuid, keepServedTools(next, reported)),
        errors: previous.errors,
      }));
      void reloadRef.current();
      return true;
    } catch (error) {
      if (!current()) return false;
      update((previous) => {
        const entries = new Map(previous.entries);
        entries.delete(resourceUuid);
        return { ...previous, entries, errors: new Map(previous.errors).set(resourceUuid, { kind: 'request', attemptUuid: previousAttemptUuid }) };
      });
      throw error;
    }
  };

  const refreshAll = async (): Promise<RefreshAllResult | null> => {
    if (!enabled || refreshingAllRef.current || stateRef.current.entries.size > 0) return null;
    const callKey = key;
    const started = new Map<string, { version: number; previousAttemptUuid: string | null; last: ResourceInstallation | undefined }>();
    for (const id of boundMcpUuids) {
      const reported = installationsByResourceUuid.get(id);
      if (toolsAvailable(reported ?? null)) started.set(id, { version: bump(id), previousAttemptUuid: reported?.attemptUuid ?? null, last: reported });
    }
    refreshingAllRef.current = true;
    change(callKey, () => ({ refreshingAll: true }));
    update((previous) => {
      const entries = new Map(previous.entries);
      for (const [id, { version, previousAttemptUuid }] of started) entries.set(id, { attemptUuid: null, previousAttemptUuid, version });
      return { ...previous, entries };
    });
    try {
      const reply = await refreshAllMcpTools(agentUuid, workspaceUuid);
      if (keyRef.current !== callKey) return null;
      update((previous) => {
        const entries = new Map(previous.entries);
        const overlays = new Map(previous.overlays);
        const seen = new Set<string>();
        for (const installation of reply.installations) {
          const id = installation.resourceUuid;
          if (!bound.has(id) || seen.has(id)) continue;
          seen.add(id);
          const own = started.get(id);
          if (!own && versions.current.has(id)) continue;
          const reported = installationsByResourceUuid.get(id);
          overlays.set(id, keepServedTools(installation, own?.last ?? reported));
          entries.set(id, { attemptUuid: installation.attemptUuid, previousAttemptUuid: own?.previousAttemptUuid ?? reported?.attemptUuid ?? null, version: own?.version ?? bump(id) });
        }
        for (const id of started.keys()) if (!seen.has(id)) entries.delete(id);
        return { ...previous, entries, overlays };
      });
      const result: RefreshAllResult = { count: reply.count, status: reply.status };
      change(callKey, () => ({ result }));
      if (reply.status === 'accepted') void reloadRef.current();
      return result;
    } catch {
      if (keyRef.current !== callKey) return null;
      update((previous) => {
        const entries = new Map(previous.entries);
        for (const id of started.keys()) entries.delete(id);
        return { ...previous, entries };
      });
      const result: RefreshAllResult = { status: 'failed' };
      change(callKey, () => ({ result }));
      return result;
    } finally {
      if (keyRef.current === callKey) {
        refreshingAllRef.current = false;
        change(callKey, () => ({ refreshingAll: false }));
      }
    }
  };

  const errorsByResourceUuid = useMemo(() => new Map([...state.errors].map(([id, error]) => [id, error.kind] as [string, RefreshErrorKind])), [state.errors]);
  return {
    errorsByResourceUuid,
    hasAnyRefresh: state.entries.size > 0 || isRefreshingAll,
    installationsByResourceUuid: useMemo(() => withOverlays(installationsByResourceUuid, state.overlays), [installationsByResourceUuid, state.overlays]),
    isRefreshing: (id: string) => state.entries.has(id),
    isRefreshingAll,
    refreshAll,
    refreshAllResult,
    refreshOne,
  };
}

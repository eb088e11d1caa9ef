import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { readAgentResourceStatusChanged, subscribeUserEvents } from '../../../../events';
import { loadInstallations, putBindingStatus, retryInstallation } from '../../bindingsApi';
import { installationTone } from '../../model/bindings/installationTone';
import { placeholderInstallation, type ResourceInstallation, type ResourceType } from '../../model/bindings/resourceInstallation';
import { usePageVisible } from '../runtime/usePageVisible';

export const INSTALLATION_POLL_MS = 2_000;

export interface AgentResourceInstallationsInput {
  agentUuid: string;
  boundResourceUuids: readonly string[];
  enabled: boolean;
  resourceType: ResourceType;
  workspaceUuid: string;
}

export interface AgentResourceInstallations {
  hasLoadError: boolean;
  installationsByResourceUuid: ReadonlyMap<string, ResourceInstallation>;
  isInitialLoading: boolean;
  isMutating: (resourceUuid: string) => boolean;
  refresh: () => Promise<void>;
  retry: (resourceUuid: string) => Promise<boolean>;
  setBinding: (resourceUuid: string, enabled: boolean) => Promise<boolean>;
}

interface Store {
  key: string;
  installations: ReadonlyMap<string, ResourceInstallation>;
  mutating: ReadonlySet<string>;
  loaded: boolean;
  loadError: boolean;
}

interface Change {
  id: string;
  count: number;
  key: string;
}

const blank = (key: string): Store => ({ key, installations: new Map(), mutating: new Set(), loaded: false, loadError: false });

/** The installations of one resource type in one agent, live, with optimistic switch changes. */
export function useAgentResourceInstallations({ agentUuid, boundResourceUuids, enabled, resourceType, workspaceUuid }: AgentResourceInstallationsInput): AgentResourceInstallations {
  const key = `${workspaceUuid}\n${agentUuid}\n${resourceType}`;
  const active = enabled && agentUuid.trim() !== '';
  const [stored, setStore] = useState<Store>(() => blank(key));
  // State of another workspace, agent or type reads as nothing loaded yet.
  const store = stored.key === key ? stored : blank(key);
  const keyRef = useRef(key);
  const storeRef = useRef(store);
  const counters = useRef(new Map<string, number>());
  const mutatingIds = useRef(new Set<string>());
  const loadSeq = useRef(0);
  const { visible } = usePageVisible();

  /** Changes the state of `forKey`, starting afresh when the stored one belongs to another key. */
  const change = useCallback((forKey: string, update: (previous: Store) => Partial<Store>) => {
    setStore((previous) => {
      const base = previous.key === forKey ? previous : blank(forKey);
      return { ...base, ...update(base) };
    });
  }, []);

  const load = useCallback(async () => {
    if (!active) return;
    const seq = ++loadSeq.current;
    const loadKey = key;
    const countersAtStart = new Map(counters.current);
    try {
      const list = await loadInstallations(resourceType, agentUuid, workspaceUuid);
      if (keyRef.current !== loadKey || seq !== loadSeq.current) return;
      change(loadKey, (previous) => {
        const next = new Map(list.map((installation) => [installation.resourceUuid, installation]));
        // A switch changed while this load ran: its local state is newer than the reply.
        for (const [id, count] of counters.current) {
          if (countersAtStart.get(id) === count) continue;
          const kept = previous.installations.get(id);
          if (kept) next.set(id, kept);
          else next.delete(id);
        }
        return { installations: next, loaded: true, loadError: false };
      });
    } catch {
      if (keyRef.current !== loadKey || seq !== loadSeq.current) return;
      change(loadKey, () => ({ loaded: true, loadError: true }));
    }
  }, [active, agentUuid, change, key, resourceType, workspaceUuid]);
  const loadRef = useRef(load);

  useEffect(() => {
    loadRef.current = load;
    storeRef.current = store;
  });

  useEffect(() => {
    keyRef.current = key;
    counters.current = new Map();
    mutatingIds.current = new Set();
    if (active) void loadRef.current();
  }, [active, key]);

  useEffect(() => {
    if (!active) return undefined;
    const wanted = resourceType === 'skill' ? 'skills' : 'mcps';
    return subscribeUserEvents({
      workspaceUuid,
      eventTypes: ['agent_resource_status_changed'],
      onEvent: (event) => {
        const changed = readAgentResourceStatusChanged(event.payload);
        if (changed.agent_uuid === agentUuid && changed.resource_type === wanted && changed.resource_uuid) void loadRef.current();
      },
    });
  }, [active, agentUuid, resourceType, workspaceUuid]);

  const installations = store.installations;
  const needsPolling = useMemo(
    () => [...installations.values()].some((installation) => installationTone(installation).isPending) || boundResourceUuids.some((id) => !installations.has(id)),
    [boundResourceUuids, installations],
  );
  const polling = active && store.loaded && !store.loadError && visible && needsPolling;
  useEffect(() => {
    if (!polling) return undefined;
    const timer = window.setInterval(() => void loadRef.current(), INSTALLATION_POLL_MS);
    return () => window.clearInterval(timer);
  }, [polling]);

  const setMutating = (changeOf: Change, on: boolean) => {
    if (on) mutatingIds.current.add(changeOf.id);
    else mutatingIds.current.delete(changeOf.id);
    change(changeOf.key, (previous) => {
      const mutating = new Set(previous.mutating);
      if (on) mutating.add(changeOf.id);
      else mutating.delete(changeOf.id);
      return { mutating };
    });
  };
  /** Starts a change of one resource; null when the guards refuse it. */
  const begin = (resourceUuid: string): Change | null => {
    const id = resourceUuid.trim();
    if (!active || !id || mutatingIds.current.has(id)) return null;
    const count = (counters.current.get(id) ?? 0) + 1;
    counters.current.set(id, count);
    const started = { id, count, key };
    setMutating(started, true);
    return started;
  };
  const isCurrent = (changeOf: Change) => keyRef.current === changeOf.key && counters.current.get(changeOf.id) === changeOf.count;
  const finish = (changeOf: Change) => {
    if (isCurrent(changeOf)) setMutating(changeOf, false);
  };
  const apply = (changeOf: Change, installation: ResourceInstallation | null | undefined) =>
    change(changeOf.key, (previous) => {
      const next = new Map(previous.installations);
      if (installation) next.set(changeOf.id, installation);
      else next.delete(changeOf.id);
      return { installations: next };
    });

  const setBinding = async (resourceUuid: string, wanted: boolean): Promise<boolean> => {
    const started = begin(resourceUuid);
    if (!started) return false;
    const previous = storeRef.current.installations.get(started.id);
    apply(started, placeholderInstallation(resourceType, started.id, wanted));
    try {
      const installation = await putBindingStatus(resourceType, agentUuid, started.id, wanted, workspaceUuid);
      if (!isCurrent(started)) return false;
      if (installation) apply(started, installation);
      else void loadRef.current();
      return true;
    } catch (error) {
      if (!isCurrent(started)) return false;
      apply(started, previous);
      throw error;
    } finally {
      finish(started);
    }
  };

  const retry = async (resourceUuid: string): Promise<boolean> => {
    const started = begin(resourceUuid);
    if (!started) return false;
    try {
      const installation = await retryInstallation(resourceType, agentUuid, started.id, workspaceUuid);
      if (!isCurrent(started)) return false;
      if (installation) apply(started, installation);
      else void loadRef.current();
      return true;
    } finally {
      finish(started);
    }
  };

  return {
    hasLoadError: store.loadError,
    installationsByResourceUuid: installations,
    isInitialLoading: active && !store.loaded,
    isMutating: (id) => store.mutating.has(id),
    refresh: load,
    retry,
    setBinding,
  };
}

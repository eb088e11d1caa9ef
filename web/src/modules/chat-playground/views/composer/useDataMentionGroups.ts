import { useCallback, useEffect, useState } from 'react';

import type { DataMentionItem } from '../../model/composer/mentionScanner';

export const DATA_GROUP_TYPES = ['tracing_service', 'dashboard', 'rum_app', 'host', 'container', 'runbook'] as const;

export interface DataGroupState {
  status: 'idle' | 'loading' | 'loaded';
  error?: boolean;
  items: DataMentionItem[];
}

export type LoadDataMentionGroup = (input: { type: string }) => Promise<{ items: DataMentionItem[] }>;

type Groups = Record<string, DataGroupState>;

/** Loaded groups live for the page's life per scope, shared by the composers of that scope. */
const cache = new Map<string, { groups: Groups; listeners: Set<(groups: Groups) => void>; requests: Map<string, number> }>();

function scopeOf(key: string) {
  let scope = cache.get(key);
  if (!scope) {
    scope = { groups: Object.fromEntries(DATA_GROUP_TYPES.map((type) => [type, { status: 'idle', items: [] }])), listeners: new Set(), requests: new Map() };
    cache.set(key, scope);
  }
  return scope;
}

export function useDataMentionGroups(scopeKey: string | undefined, loader: LoadDataMentionGroup | undefined) {
  const key = scopeKey ?? 'default';
  const [held, setHeld] = useState<{ key: string; groups: Groups }>(() => ({ key, groups: scopeOf(key).groups }));
  const groups = held.key === key ? held.groups : scopeOf(key).groups;
  useEffect(() => {
    const scope = scopeOf(key);
    const listener = (next: Groups) => setHeld({ key, groups: next });
    scope.listeners.add(listener);
    return () => {
      scope.listeners.delete(listener);
    };
  }, [key]);

  const load = useCallback(
    (type: string) => {
      if (!loader) return;
      const scope = scopeOf(key);
      const current = scope.groups[type];
      if (current?.status === 'loading') return;
      // A newer request for the group wins; an older answer is dropped.
      const request = (scope.requests.get(type) ?? 0) + 1;
      scope.requests.set(type, request);
      const publish = (state: DataGroupState) => {
        if (scope.requests.get(type) !== request || cache.get(key) !== scope) return;
        scope.groups = { ...scope.groups, [type]: state };
        for (const listener of scope.listeners) listener(scope.groups);
      };
      publish({ status: 'loading', items: current?.items ?? [] });
      loader({ type }).then(
        (reply) => publish({ status: 'loaded', items: reply.items }),
        () => publish({ status: 'loaded', error: true, items: [] }),
      );
    },
    [key, loader],
  );

  /** Opening "@" loads every group not loaded yet, or loaded empty. */
  const loadAll = useCallback(() => {
    const scope = scopeOf(key);
    for (const type of DATA_GROUP_TYPES) {
      const state = scope.groups[type];
      if (state?.status === 'idle' || (state?.status === 'loaded' && state.items.length === 0)) load(type);
    }
  }, [key, load]);

  return { groups, load, loadAll };
}

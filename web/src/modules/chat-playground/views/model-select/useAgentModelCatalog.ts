import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import {
  mergeModelDescriptions,
  modelCatalogRegistry,
  type ModelCatalogEntry,
  type ModelCatalogSnapshot,
  type ModelConfig,
  type PollerSubscription,
} from '../../../../chat';
import { toBackendLanguageTag } from '../../../../i18n/languages';
import { useSessionStore } from '../../../../session/sessionStore';

export interface AgentModelCatalog {
  source: string;
  defaultSelection?: ModelConfig | undefined;
  models: ModelCatalogEntry[];
  loaded: boolean;
  ready: boolean;
  failed: boolean;
  refresh: () => void;
  trackChange: (source: string, revision: string | number) => void;
}

const EMPTY: ModelCatalogSnapshot = { ready: false, failed: false, descriptions: {} };

/** The agent's model catalogue from the poller shared by every view of the same agent. */
export function useAgentModelCatalog(agentUuid: string | undefined, enabled = true): AgentModelCatalog {
  const { i18n } = useTranslation();
  const language = toBackendLanguageTag(i18n.language ?? '') ?? 'en';
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? '';
  const token = useSessionStore((state) => state.authToken) ?? '';
  const key = enabled && agentUuid ? JSON.stringify([workspaceUuid, agentUuid, token]) : '';
  const [held, setHeld] = useState<{ key: string; snapshot: ModelCatalogSnapshot }>({ key: '', snapshot: EMPTY });
  // A snapshot of another agent or scope is never shown while the new one loads.
  const snapshot = held.key === key && key ? held.snapshot : EMPTY;
  const subscription = useRef<PollerSubscription | null>(null);
  useEffect(() => {
    if (!enabled || !agentUuid) return undefined;
    const poller = modelCatalogRegistry.poller({ workspaceUuid, agentUuid, token });
    const scopeKey = JSON.stringify([workspaceUuid, agentUuid, token]);
    const current = poller.subscribe({ language, notify: (next) => setHeld({ key: scopeKey, snapshot: next }) });
    subscription.current = current;
    return () => {
      current.unsubscribe();
      if (subscription.current === current) subscription.current = null;
    };
  }, [agentUuid, enabled, workspaceUuid, token, language]);
  const refresh = useCallback(() => subscription.current?.refresh(), []);
  const trackChange = useCallback((source: string, revision: string | number) => subscription.current?.trackChange(source, revision), []);
  return useMemo(() => {
    const config = snapshot.config;
    const models = config ? mergeModelDescriptions(config, snapshot.descriptions[language]) : [];
    return {
      source: config?.source ?? 'vorn',
      defaultSelection: config?.default_selection,
      models,
      loaded: Boolean(config?.tornel_release_version) || config?.source === 'byok',
      ready: snapshot.ready,
      failed: snapshot.failed,
      refresh,
      trackChange,
    };
  }, [snapshot, language, refresh, trackChange]);
}

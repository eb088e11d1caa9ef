import { useMemo, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { toast } from '../../../../ui';
import { installationTone, switchAction } from '../../model/bindings/installationTone';
import type { ResourceInstallation, ResourceType } from '../../model/bindings/resourceInstallation';
import { showFeedback } from './showFeedback';
import type { AgentResourceInstallations } from './useAgentResourceInstallations';
import { useResourceConvergence } from './useResourceConvergence';

export interface BindingSwitchInput {
  agentUuid: string;
  resourceType: ResourceType;
  boundIds: readonly string[];
  runtime: AgentResourceInstallations;
  /** The installations as shown (tool refreshes laid over). */
  installations: ReadonlyMap<string, ResourceInstallation>;
  nameOf: (resourceUuid: string) => string;
  onResolveBlocker: () => void;
  onSaved: (uuids: string[]) => void;
}

/** The switch of each resource: bound set with changes in flight, changes, retries, blocked clicks. */
export function useBindingSwitch({ agentUuid, resourceType, boundIds, runtime, installations, nameOf, onResolveBlocker, onSaved }: BindingSwitchInput) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  const [overrides, setOverrides] = useState<ReadonlyMap<string, boolean>>(new Map());
  const baseBound = boundIds;
  const bound = useMemo(() => {
    const set = new Set(baseBound);
    for (const [id, on] of overrides) {
      if (on) set.add(id);
      else set.delete(id);
    }
    return set;
  }, [baseBound, overrides]);

  const feedback = (outcome: 'converged' | 'failed' | 'sync_paused' | 'upgrade_required' | 'blocked') => (id: string, installation: ResourceInstallation | null, enabled: boolean) =>
    showFeedback(t, { enabled, installation, outcome, resourceName: nameOf(id), resourceType });
  const convergence = useResourceConvergence({
    agentUuid,
    installationsByResourceUuid: runtime.installationsByResourceUuid,
    onConverged: feedback('converged'),
    onFailed: feedback('failed'),
    onPaused: feedback('sync_paused'),
    onUpgradeRequired: feedback('upgrade_required'),
  });
  const setOverride = (id: string, value: boolean | null) =>
    setOverrides((previous) => {
      const next = new Map(previous);
      if (value === null) next.delete(id);
      else next.set(id, value);
      return next;
    });

  const retry = async (id: string) => {
    const installation = runtime.installationsByResourceUuid.get(id) ?? null;
    if (installation) convergence.begin(id, installation.desiredState === 'enabled', installation.attemptUuid);
    try {
      await runtime.retry(id);
    } catch {
      convergence.cancel(id);
      toast.error(t('common.requestFailed'));
    }
  };

  const change = async (id: string, requested: boolean) => {
    const installation = runtime.installationsByResourceUuid.get(id) ?? null;
    const action = switchAction(installation, requested);
    if (action === 'resolve_blocker') return onResolveBlocker();
    if (action === 'retry') return retry(id);
    if (requested === bound.has(id)) return;
    convergence.begin(id, requested, installation?.attemptUuid ?? null);
    setOverride(id, requested);
    try {
      const done = await runtime.setBinding(id, requested);
      if (done) {
        const next = [...baseBound.filter((uuid) => uuid !== id), ...(requested ? [id] : [])];
        onSaved(next);
      } else convergence.cancel(id);
    } catch {
      convergence.cancel(id);
      toast.error(t('common.requestFailed'));
    } finally {
      setOverride(id, null);
    }
  };

  /** A click on a switch that cannot change now says why. */
  const blockedClick = (id: string, wanted: boolean) => {
    const installation = installations.get(id) ?? null;
    const outcome =
      installation?.reportState === 'disabled_by_agent_config' ? 'sync_paused' : installation?.reportState === 'upgrade_pending' ? 'upgrade_required' : 'blocked';
    feedback(outcome)(id, installation, wanted);
  };

  /** Whether the switch waits: a change in flight, a pending or paused state, or a binding not yet reported. */
  const isBlocked = (id: string, runtimeFailed: boolean) => {
    if (runtime.isMutating(id)) return true;
    const installation = installations.get(id);
    if (!installation) return bound.has(id) && !runtimeFailed;
    const tone = installationTone(installation);
    return tone.isPending || tone.tone === 'paused';
  };

  return { bound, change, retry, blockedClick, isBlocked };
}

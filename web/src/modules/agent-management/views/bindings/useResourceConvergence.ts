import { useCallback, useEffect, useRef } from 'react';

import { installationTone } from '../../model/bindings/installationTone';
import type { ResourceInstallation } from '../../model/bindings/resourceInstallation';

export type ConvergenceCallback = (resourceUuid: string, installation: ResourceInstallation, enabled: boolean) => void;

export interface ResourceConvergenceInput {
  agentUuid: string;
  installationsByResourceUuid: ReadonlyMap<string, ResourceInstallation>;
  onConverged: ConvergenceCallback;
  onFailed: ConvergenceCallback;
  onPaused: ConvergenceCallback;
  onUpgradeRequired: ConvergenceCallback;
}

interface Target {
  enabled: boolean;
  previousAttemptUuid: string | null;
}

/** Watches changes the user made until the runtime settles them, and tells how each ended. */
export function useResourceConvergence({ agentUuid, installationsByResourceUuid, ...callbacks }: ResourceConvergenceInput) {
  const targets = useRef(new Map<string, Target>());
  const callbacksRef = useRef(callbacks);
  useEffect(() => {
    callbacksRef.current = callbacks;
  });

  useEffect(() => {
    targets.current = new Map();
  }, [agentUuid]);

  useEffect(() => {
    for (const [id, target] of [...targets.current]) {
      const installation = installationsByResourceUuid.get(id);
      if (!installation || installation.desiredState !== (target.enabled ? 'enabled' : 'disabled')) continue;
      if (target.previousAttemptUuid !== null && installation.attemptUuid === target.previousAttemptUuid) continue;
      const { tone, isPending } = installationTone(installation);
      if (isPending) continue;
      targets.current.delete(id);
      const { onConverged, onFailed, onPaused, onUpgradeRequired } = callbacksRef.current;
      if (tone === 'failed') onFailed(id, installation, target.enabled);
      else if (tone === 'paused') (installation.reportState === 'upgrade_pending' ? onUpgradeRequired : onPaused)(id, installation, target.enabled);
      else if ((tone === 'healthy' && target.enabled) || (tone === 'disabled' && !target.enabled)) onConverged(id, installation, target.enabled);
    }
  }, [installationsByResourceUuid]);

  const begin = useCallback((resourceUuid: string, enabled: boolean, previousAttemptUuid: string | null) => {
    targets.current.set(resourceUuid, { enabled, previousAttemptUuid });
  }, []);
  const cancel = useCallback((resourceUuid: string) => {
    targets.current.delete(resourceUuid);
  }, []);
  return { begin, cancel };
}

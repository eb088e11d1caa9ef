import { useEffect, useState } from 'react';
import { useLocation } from 'react-router';

import { linkScopeId } from '../../../app/shell/scopedLink';
import { appConfig, isDesktopShell } from '../../../config';
import { accountUuidOf } from '../../../session/currentUser';
import { useSessionStore } from '../../../session/sessionStore';
import { getCurrentDeployment } from '../../agent-management';

export type ClientsAvailability = 'pending' | 'available' | 'unavailable';

/**
 * Client downloads are offered in the browser, outside the pelisk brand, to signed-in users of
 * the platform's own service. Recomputed whenever the identity or scope changes; the answer of
 * an older identity never counts for the current one.
 */
export function useClientsAvailability(): ClientsAvailability {
  const token = useSessionStore((state) => state.authToken);
  const ready = useSessionStore((state) => state.bootstrapStatus === 'ready');
  const account = useSessionStore((state) => accountUuidOf(state.currentUser));
  const workspace = useSessionStore((state) => state.currentWorkspaceUuid);
  const scope = linkScopeId(useLocation().search);
  const eligible = !isDesktopShell() && appConfig.productBrand !== 'pelisk' && ready && Boolean(token);
  const inputs = [token, account, workspace, ready, scope].join('\u0000');
  const [answer, setAnswer] = useState<{ inputs: string; available: boolean } | null>(null);

  useEffect(() => {
    if (!eligible) return;
    const controller = new AbortController();
    getCurrentDeployment({ signal: controller.signal }).then(
      (type) => {
        if (!controller.signal.aborted) setAnswer({ inputs, available: type === 'saas' });
      },
      () => {
        if (!controller.signal.aborted) setAnswer({ inputs, available: false });
      },
    );
    return () => controller.abort();
  }, [eligible, inputs]);

  if (!eligible) return 'unavailable';
  if (answer?.inputs !== inputs) return 'pending';
  return answer.available ? 'available' : 'unavailable';
}

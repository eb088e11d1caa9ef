import { useEffect, useState } from 'react';

import { listDeliverySessions } from '../api';
import type { DeliveryTargetSession } from '../model/delivery';
import { MAX_DELIVERY_TARGETS } from '../model/delivery';

export const DELIVERY_SEARCH_DELAY_MS = 220;

export interface DeliverySessions {
  sessions: DeliveryTargetSession[];
  loading: boolean;
  loadError: boolean;
}

/** The agent's active channel sessions, searched on the server 220 ms after the last keystroke. */
export function useDeliverySessions(enabled: boolean, agentUuid: string, search: string): DeliverySessions {
  const [state, setState] = useState<DeliverySessions>({ sessions: [], loading: false, loadError: false });
  useEffect(() => {
    if (!enabled || agentUuid.trim() === '') return;
    let cancelled = false;
    const timer = setTimeout(() => {
      setState((previous) => ({ ...previous, loading: true }));
      listDeliverySessions(agentUuid, { page: 1, pageSize: MAX_DELIVERY_TARGETS, search }).then(
        (page) => !cancelled && setState({ sessions: page.items, loading: false, loadError: false }),
        () => !cancelled && setState({ sessions: [], loading: false, loadError: true }),
      );
    }, DELIVERY_SEARCH_DELAY_MS);
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [enabled, agentUuid, search]);
  return state;
}

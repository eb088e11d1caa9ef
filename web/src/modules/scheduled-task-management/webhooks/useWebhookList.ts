import { useCallback, useEffect, useRef, useState } from 'react';

import type { Page } from '../api';
import type { WebhookView } from '../model/webhook';
import { listAgentWebhooks, type WebhookKindFilter } from './webhookApi';

export const WEBHOOK_PAGE_SIZE = 10;
export const WEBHOOK_POLL_MS = 3_000;

interface Settled {
  key: string;
  result: Page<WebhookView> | null;
  agentTotal: number | null;
  failed: boolean;
  activityUnavailable: boolean;
}

/**
 * The agent's intakes, polled silently 3 s after each load has finished (never two at once).
 * A new page, kind, search or agent starts over with a visible load; older answers are dropped.
 */
export function useWebhookList(query: { agentUuid: string; page: number; kind: WebhookKindFilter; search: string }) {
  const { agentUuid, page, kind, search } = query;
  const key = JSON.stringify([agentUuid, page, kind, search]);
  const [state, setState] = useState<Settled>({ key: '', result: null, agentTotal: null, failed: false, activityUnavailable: false });
  const [restart, setRestart] = useState(0);
  const sequence = useRef(0);

  useEffect(() => {
    let cancelled = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const load = async (visible: boolean) => {
      const mine = ++sequence.current;
      const current = () => !cancelled && mine === sequence.current;
      const narrowed = search !== '' || kind !== 'all';
      try {
        const list = listAgentWebhooks({ agentUuid, page, pageSize: WEBHOOK_PAGE_SIZE, search, kind });
        const total = narrowed
          ? listAgentWebhooks({ agentUuid, page: 1, pageSize: 1 }).then((all) => all.total, () => null)
          : list.then((result) => result.total);
        const [result, agentTotal] = await Promise.all([list, total]);
        if (current()) setState({ key, result, agentTotal, failed: false, activityUnavailable: false });
      } catch {
        if (!current()) return;
        setState((previous) =>
          visible || previous.key !== key
            ? { key, result: null, agentTotal: null, failed: true, activityUnavailable: false }
            : { ...previous, activityUnavailable: true },
        );
      } finally {
        if (current()) timer = setTimeout(() => void load(false), WEBHOOK_POLL_MS);
      }
    };
    void load(true);
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [key, agentUuid, page, kind, search, restart]);

  const reload = useCallback(() => setRestart((value) => value + 1), []);
  const loading = state.key !== key && state.result === null;
  return { ...state, loading, reload };
}

import { useCallback, useEffect, useRef, useState } from 'react';

import { listAgents, loadAgentStatuses } from '../../api';
import {
  AGENT_LIST_PAGE_SIZE,
  STATUS_POLL_INTERVAL_MS,
  STATUS_POLL_MAX_ROUNDS,
  mergeStatusRound,
  type AgentStatusFilter,
  type ListState,
} from '../../model/agentList';
import { useKeyedRequest } from '../useKeyedRequest';

export const SEARCH_COMMIT_DELAY_MS = 300;

const EMPTY: ListState = { rows: [], page: 1, pageCount: 1, total: 0 };
const NOBODY: ReadonlySet<string> = new Set();

/** The list page's state: the requested page, the committed keyword, the rows and their status poll. */
export function useAgentList(filter: AgentStatusFilter) {
  const [page, setPage] = useState(1);
  const [keyword, setKeyword] = useState('');
  const [reload, setReload] = useState(0);

  // A new filter starts again on page 1.
  const [seenFilter, setSeenFilter] = useState(filter);
  if (seenFilter !== filter) {
    setSeenFilter(filter);
    setPage(1);
  }

  const key = JSON.stringify([filter, keyword, page, reload]);
  const request = useKeyedRequest(key, async (): Promise<ListState> => {
    const result = await listAgents({ keyword, page, pageSize: AGENT_LIST_PAGE_SIZE, status: filter });
    return { rows: result.items, page: result.page, pageCount: result.pageCount, total: result.total };
  });
  const list = request.value ?? EMPTY;
  const listRef = useRef(list);
  const replaceRef = useRef(request.replace);
  useEffect(() => {
    listRef.current = list;
    replaceRef.current = request.replace;
  });

  const creatingKey = request.value ? list.rows.filter((row) => row.availability === 'creating').map((row) => row.agentUuid).join('\n') : '';
  // What the running series still polls; before its first answer, every creating row.
  const [narrowed, setNarrowed] = useState<{ key: string; uuids: ReadonlySet<string> } | null>(null);

  useEffect(() => {
    if (!creatingKey) return;
    let cancelled = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let uuids = creatingKey.split('\n');
    let rounds = 0;
    const round = async () => {
      rounds += 1;
      const entries = await loadAgentStatuses(uuids).catch(() => null);
      if (cancelled) return;
      if (entries) {
        const merged = mergeStatusRound(listRef.current, entries, filter);
        replaceRef.current(() => ({ rows: merged.rows, page: merged.page, pageCount: merged.pageCount, total: merged.total }));
        if (merged.fallbackPage !== null) setPage(merged.fallbackPage);
        else if (merged.reload) setReload((count) => count + 1);
        const still = new Set(merged.rows.filter((row) => row.availability === 'creating').map((row) => row.agentUuid));
        uuids = uuids.filter((uuid) => still.has(uuid));
      }
      const done = uuids.length === 0 || rounds >= STATUS_POLL_MAX_ROUNDS;
      setNarrowed({ key: creatingKey, uuids: done ? NOBODY : new Set(uuids) });
      if (!done) timer = setTimeout(() => void round(), STATUS_POLL_INTERVAL_MS);
    };
    void round();
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [creatingKey, filter]);

  const polled = !creatingKey ? NOBODY : narrowed?.key === creatingKey ? narrowed.uuids : new Set(creatingKey.split('\n'));

  const keywordRef = useRef(keyword);
  useEffect(() => {
    keywordRef.current = keyword;
  });
  const commitKeyword = useCallback((text: string) => {
    const next = text.trim();
    if (next === keywordRef.current) return;
    keywordRef.current = next;
    setKeyword(next);
    setPage(1);
  }, []);

  return {
    ...list,
    loading: request.loading,
    failed: request.failed,
    polled,
    keyword,
    commitKeyword,
    goToPage: setPage,
    retry: () => setReload((count) => count + 1),
  };
}

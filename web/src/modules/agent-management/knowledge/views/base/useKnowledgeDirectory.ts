import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';

import { listKnowledgeNotes } from '../../api';
import { EMPTY_FILTERS, type KnowledgeFilters } from '../../model/knowledgeFilters';
import { KNOWLEDGE_PAGE_SIZE, listTotal, type KnowledgeNote } from '../../model/knowledgeNote';
import { errorMessage, errorStatus, isAborted } from './knowledgeErrors';

export const SEARCH_DELAY_MS = 300;

export interface DirectoryPage {
  notes: KnowledgeNote[];
  total: number;
  canCreate: boolean;
  /** The search text this page answered. */
  search: string;
}

export type DirectoryFailure = { message: string | undefined; status: number | null };

/** The note list: filters, page and refresh counter drive one request at a time. */
export interface DirectoryEvents {
  /** A page arrived (not called for an empty page beyond the first, which moves back). */
  onPage: (page: DirectoryPage, searchJustChanged: boolean) => void;
  onFailure: (failure: DirectoryFailure) => void;
}

export function useKnowledgeDirectory(workspace: string, events: DirectoryEvents) {
  const eventsRef = useRef(events);
  useLayoutEffect(() => {
    eventsRef.current = events;
  });
  const [filters, setFilters] = useState<KnowledgeFilters>(EMPTY_FILTERS);
  const [searchText, setSearchText] = useState('');
  const [page, setPage] = useState(1);
  const [refresh, setRefresh] = useState(0);
  const [result, setResult] = useState<{ key: string; page?: DirectoryPage; failure?: DirectoryFailure }>();
  const requestKey = useMemo(() => JSON.stringify([filters, page, refresh]), [filters, page, refresh]);
  const searchJustCommitted = useRef(false);

  // The search commits 300 ms after the last keystroke (a new search starts on page 1).
  const committedSearch = useRef('');
  useEffect(() => {
    const timer = setTimeout(() => {
      if (committedSearch.current === searchText) return;
      committedSearch.current = searchText;
      searchJustCommitted.current = true;
      setFilters((current) => ({ ...current, search: searchText }));
      setPage(1);
    }, SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [searchText]);

  useEffect(() => {
    const controller = new AbortController();
    listKnowledgeNotes(filters, page, { workspace, signal: controller.signal }).then(
      (list) => {
        if (controller.signal.aborted) return;
        const received = { notes: list.data, total: listTotal(list, page), canCreate: list.canCreate, search: filters.search };
        setResult({ key: requestKey, page: received });
        // An empty page beyond the first moves back one page.
        if (list.data.length === 0 && page > 1) {
          setPage((current) => Math.max(1, current - 1));
          return;
        }
        const searchJustChanged = searchJustCommitted.current;
        searchJustCommitted.current = false;
        eventsRef.current.onPage(received, searchJustChanged);
      },
      (error: unknown) => {
        if (controller.signal.aborted || isAborted(error)) return;
        const status = errorStatus(error);
        // Lost rights clear the list; any other failure keeps the last page beside its message.
        const keep = status !== 401 && status !== 403;
        eventsRef.current.onFailure({ message: errorMessage(error), status });
        setResult((previous) => ({
          key: requestKey,
          failure: { message: errorMessage(error), status },
          ...(keep && previous?.page ? { page: previous.page } : {}),
        }));
      },
    );
    return () => controller.abort();
  }, [filters, page, requestKey, workspace]);

  // Coming back to the window or the page refreshes the list.
  useEffect(() => {
    const bump = () => setRefresh((value) => value + 1);
    const onVisible = () => {
      if (document.visibilityState === 'visible') bump();
    };
    window.addEventListener('focus', bump);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.removeEventListener('focus', bump);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, []);

  const changeFilters = useCallback((change: Partial<KnowledgeFilters>) => {
    setFilters((current) => ({ ...current, ...change }));
    setPage(1);
  }, []);

  const settled = result?.key === requestKey ? result : undefined;
  return {
    filters,
    changeFilters,
    searchText,
    setSearchText,
    page,
    setPage,
    pageCount: Math.max(1, Math.ceil((settled?.page?.total ?? result?.page?.total ?? 0) / KNOWLEDGE_PAGE_SIZE)),
    /** Grows on every refresh; option pickers ask again when it does. */
    refreshCount: refresh,
    refreshList: useCallback(() => setRefresh((value) => value + 1), []),
    loading: settled === undefined,
    /** The last page received (kept while a newer request runs). */
    current: result?.page,
    failure: settled?.failure,
  };
}

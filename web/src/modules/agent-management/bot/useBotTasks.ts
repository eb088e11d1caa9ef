// The task list of the shared conversation: pages of 50 loaded together, reloaded every 5 seconds
// and whenever asked, each session shown once. After each load the bot is read again, so a list
// that belongs to a replaced bot is never shown as this bot's.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { isForbidden, loadBot, loadBotTasks } from './botApi';
import type { BotTask } from './model/botRecords';
import { BOT_TASK_PAGE_SIZE, hasMoreBotTasks, mergeBotTaskPages, receiptPageCount, receiptRows, throughFirstShortPage, type BotTaskGroup } from './model/botTaskPages';

export const BOT_TASK_REFRESH_MS = 5_000;

export type BotTasksError = 'forbidden' | 'identityChanged' | 'tasksFailed';

export interface BotTasksState {
  rows: BotTask[];
  /** Every task of the bot's loaded pages whatever the filter: the receipts in the conversation. */
  allRows: BotTask[];
  loaded: boolean;
  loading: boolean;
  hasMore: boolean;
  error: BotTasksError | null;
  selected: BotTask | null;
  selectedMissing: boolean;
}

export function useBotTasks(agentUuid: string, botUuid: string, group: BotTaskGroup, selectedSession: string | null) {
  // Pages and whether they loaded belong to one filter; each filter remembers how deep it was opened,
  // and the depth of "all" is how far the receipts reach under any filter.
  const [held, setHeld] = useState<{ group: BotTaskGroup; pages: BotTask[][]; allPages: BotTask[][]; loaded: boolean }>({ group, pages: [], allPages: [], loaded: false });
  const [counts, setCounts] = useState<Readonly<Record<BotTaskGroup, number>>>({ all: 1, active: 1, attention: 1, delivered: 1 });
  const current = held.group === group ? held : { group, pages: [], allPages: [], loaded: false };
  const { pages, allPages, loaded } = current;
  const pageCount = counts[group];
  const allCount = group === 'all' ? 0 : receiptPageCount(counts.all, pageCount);
  // An unchanged reload keeps the pages held, so views drawn from them (every message of the
  // conversation, for the receipts) are not redrawn every few seconds.
  const setPages = useCallback(
    (next: BotTask[][], nextAll: BotTask[][] = next) =>
      setHeld((previous) => {
        const same = previous.group === group;
        const keep = (before: BotTask[][] | undefined, fresh: BotTask[][]) => (before && JSON.stringify(before) === JSON.stringify(fresh) ? before : fresh);
        return { group, pages: keep(same ? previous.pages : undefined, next), allPages: keep(same ? previous.allPages : undefined, nextAll), loaded: true };
      }),
    [group],
  );
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<BotTasksError | null>(null);
  const [fetched, setFetched] = useState<{ session: string; task: BotTask | null } | null>(null);
  const seq = useRef(0);

  const reload = useCallback(async () => {
    const mine = ++seq.current;
    setLoading(true);
    try {
      const loadPages = (which: BotTaskGroup, count: number) => Promise.all(Array.from({ length: count }, (_, index) => loadBotTasks(agentUuid, which, index * BOT_TASK_PAGE_SIZE)));
      // Under another filter the pages of every task are read as well, for the receipts.
      const [loadedPages, everyPage] = await Promise.all([loadPages(group, pageCount), group === 'all' ? null : loadPages('all', allCount)]);
      let selected: { session: string; task: BotTask | null } | null = null;
      if (selectedSession && !receiptRows(everyPage ?? [], loadedPages).some((task) => task.session_uuid === selectedSession)) {
        const [task] = await loadBotTasks(agentUuid, 'all', 0, selectedSession);
        selected = { session: selectedSession, task: task?.session_uuid === selectedSession ? task : null };
      }
      const bot = await loadBot(agentUuid);
      if (mine !== seq.current) return;
      if (bot?.uuid !== botUuid) {
        setPages([]);
        setError('identityChanged');
      } else {
        const shown = throughFirstShortPage(loadedPages);
        setPages(shown, everyPage ? throughFirstShortPage(everyPage) : shown);
        setFetched(selected);
        setError(null);
      }
    } catch (failure) {
      if (mine !== seq.current) return;
      if (isForbidden(failure)) setPages([]);
      else setPages(pages, allPages);
      setError(isForbidden(failure) ? 'forbidden' : 'tasksFailed');
    } finally {
      if (mine === seq.current) setLoading(false);
    }
    // The pages held are only the fallback of a failed load, not a reason to load again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [agentUuid, botUuid, group, pageCount, allCount, selectedSession, setPages]);

  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    let stopped = false;
    const tick = async () => {
      await reload();
      if (!stopped) timer = setTimeout(() => void tick(), BOT_TASK_REFRESH_MS);
    };
    void tick();
    return () => {
      stopped = true;
      seq.current += 1;
      if (timer) clearTimeout(timer);
    };
  }, [reload]);

  const rows = useMemo(() => mergeBotTaskPages(pages), [pages]);
  const allRows = useMemo(() => (group === 'all' ? rows : receiptRows(allPages, pages)), [group, rows, allPages, pages]);
  const fromRows = selectedSession ? allRows.find((task) => task.session_uuid === selectedSession) : undefined;
  const selected = fromRows ?? (fetched?.session === selectedSession ? fetched.task : null);
  const state: BotTasksState = {
    rows,
    allRows,
    loaded,
    loading,
    hasMore: hasMoreBotTasks(pages) && pages.length >= pageCount,
    error,
    selected,
    selectedMissing: Boolean(selectedSession) && !selected && fetched?.session === selectedSession,
  };
  const loadMore = useCallback(() => setCounts((previous) => ({ ...previous, [group]: previous[group] + 1 })), [group]);
  return { state, reload, loadMore };
}

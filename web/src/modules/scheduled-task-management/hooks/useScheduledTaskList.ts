import { useCallback, useEffect, useState } from 'react';

import type { Page, ScheduledTaskFilter } from '../api';
import { scheduledTaskConsoleApi } from '../legacyApi';
import type { ScheduledTaskView } from '../model/scheduledJob';
import { scheduledTaskLoadErrorKind, type ScheduledTaskLoadErrorKind } from '../model/scheduleErrors';

export const LIST_PAGE_SIZE = 10;

export interface ScheduledTaskListQuery {
  agentUuid: string;
  page: number;
  search: string;
  filter: ScheduledTaskFilter;
  reload: number;
}

interface LoadedList {
  /** The query this answer belongs to. */
  key: string;
  result: Page<ScheduledTaskView> | null;
  /** All of the agent's tasks, counted while a search or filter narrows the page. */
  agentTotal: number | null;
  error: ScheduledTaskLoadErrorKind | null;
}

/** One page of the agent's tasks; answers that arrive after the query changed are dropped. */
export function useScheduledTaskList(query: ScheduledTaskListQuery) {
  const { agentUuid, page, search, filter, reload } = query;
  const shown = JSON.stringify([agentUuid, page, search, filter]);
  const key = JSON.stringify([shown, reload]);
  const [state, setState] = useState<LoadedList & { shown: string }>({ key: '', shown: '', result: null, agentTotal: null, error: null });

  useEffect(() => {
    let cancelled = false;
    const narrowed = search !== '' || filter !== 'all';
    const list = scheduledTaskConsoleApi.list({ agentUuid, page, pageSize: LIST_PAGE_SIZE, search, filter });
    const count = narrowed
      ? scheduledTaskConsoleApi.list({ agentUuid, page: 1, pageSize: 1, filter: 'all' }).then((all) => all.total, () => null)
      : list.then((result) => result.total);
    Promise.all([list, count]).then(
      ([result, agentTotal]) => {
        if (!cancelled) setState({ key, shown, result, agentTotal, error: null });
      },
      (error: unknown) => {
        if (!cancelled) setState({ key, shown, result: null, agentTotal: null, error: scheduledTaskLoadErrorKind(error) });
      },
    );
    return () => {
      cancelled = true;
    };
  }, [key, shown, agentUuid, page, search, filter]);

  const replaceTask = useCallback((task: ScheduledTaskView) => {
    setState((previous) =>
      previous.result
        ? { ...previous, result: { ...previous.result, items: previous.result.items.map((item) => (item.taskUuid === task.taskUuid ? task : item)) } }
        : previous,
    );
  }, []);

  const removeTask = useCallback((taskUuid: string) => {
    setState((previous) => {
      if (!previous.result) return previous;
      const items = previous.result.items.filter((item) => item.taskUuid !== taskUuid);
      const total = Math.max(0, previous.result.total - 1);
      return {
        ...previous,
        result: { ...previous.result, items, total },
        agentTotal: previous.agentTotal === null ? null : Math.max(0, previous.agentTotal - 1),
      };
    });
  }, []);

  const loading = state.key !== key;
  // A reload keeps the cards on screen; another page, search or filter shows placeholders.
  const result = state.shown === shown ? state.result : null;
  return { loading, result, agentTotal: state.agentTotal, error: loading ? null : state.error, replaceTask, removeTask };
}

import { useEffect, useState } from 'react';

import { scheduledTaskConsoleApi } from '../legacyApi';
import type { ScheduledTaskView } from '../model/scheduledJob';

export const CALENDAR_PAGE_SIZE = 100;
// A service that keeps answering "more pages" must not keep the calendar loading forever.
const MAX_CALENDAR_PAGES = 200;

export type CalendarLoad = { state: 'loading' } | { state: 'error' } | { state: 'ready'; tasks: ScheduledTaskView[] };
type Settled = { key: string } & CalendarLoad;

/** Every active task of the agent, page after page, keyed by id; reloaded on a new revision or retry. */
export async function loadAllActiveTasks(agentUuid: string, isCancelled: () => boolean): Promise<ScheduledTaskView[] | null> {
  const tasks = new Map<string, ScheduledTaskView>();
  for (let page = 1; page <= MAX_CALENDAR_PAGES; page += 1) {
    const result = await scheduledTaskConsoleApi.list({ agentUuid, page, pageSize: CALENDAR_PAGE_SIZE, filter: 'active' });
    if (isCancelled()) return null;
    for (const task of result.items) tasks.set(task.taskUuid, task);
    if (result.items.length === 0 || page >= result.pageCount) break;
  }
  return [...tasks.values()];
}

export function useCalendarTasks(agentUuid: string, revision: number): { load: CalendarLoad; retry: () => void } {
  const [attempt, setAttempt] = useState(0);
  const key = JSON.stringify([agentUuid, revision, attempt]);
  const [settled, setSettled] = useState<Settled>({ key: '', state: 'loading' });
  useEffect(() => {
    let cancelled = false;
    loadAllActiveTasks(agentUuid, () => cancelled).then(
      (tasks) => {
        if (tasks && !cancelled) setSettled({ key, state: 'ready', tasks });
      },
      () => {
        if (!cancelled) setSettled({ key, state: 'error' });
      },
    );
    return () => {
      cancelled = true;
    };
  }, [key, agentUuid]);
  // A reload keeps the last tasks on screen until the new ones arrive.
  const load: CalendarLoad = settled.key === key || settled.state === 'ready' ? settled : { state: 'loading' };
  return { load, retry: () => setAttempt((value) => value + 1) };
}

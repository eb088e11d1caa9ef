import { useCallback, useEffect, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';

import { getScheduledTaskDetail, listScheduledTaskRuns } from '../../../scheduled-task-management';
import { buildScheduledRunSummary, type ScheduledRunSummary } from '../../model/header/chatHeaderRules';
import type { ScheduledHeaderInput } from './ChatHeader';

const RUN_PAGE_SIZE = 50;

type Loaded = { key: string; summary?: ScheduledRunSummary; error?: 'missing-context' | 'load-failed' };

/** A scheduled run's header: the job's title and the run's status, read from the scheduled-task console. */
export function useScheduledRunHeader(sessionUuid: string): ScheduledHeaderInput | undefined {
  const [params] = useSearchParams();
  const navigate = useNavigate();
  const isRun = params.get('source') === 'scheduled-task' || params.get('entry') === 'scheduled-task';
  const taskUuid = params.get('task_uuid')?.trim() || undefined;
  const key = `${taskUuid ?? ''}\u0000${sessionUuid}`;
  const [loaded, setLoaded] = useState<Loaded | undefined>(undefined);
  useEffect(() => {
    if (!isRun || !taskUuid) return undefined;
    let alive = true;
    Promise.all([getScheduledTaskDetail(taskUuid, { showErrorToast: false }), listScheduledTaskRuns(taskUuid, { page: 1, pageSize: RUN_PAGE_SIZE })]).then(
      ([job, runs]) => {
        if (!alive) return;
        const summary = buildScheduledRunSummary(job, runs.items, sessionUuid);
        setLoaded(summary ? { key, summary } : { key, error: 'load-failed' });
      },
      () => alive && setLoaded({ key, error: 'load-failed' }),
    );
    return () => {
      alive = false;
    };
  }, [isRun, taskUuid, sessionUuid, key]);
  const onBack = useCallback(() => {
    const index = (window.history.state as { idx?: unknown } | null)?.idx;
    if (typeof index === 'number' && index > 0) void navigate(-1);
    else void navigate('/agents', { replace: true });
  }, [navigate]);
  if (!isRun) return undefined;
  if (!taskUuid) return { isLoading: false, error: 'missing-context', onBack };
  const current = loaded?.key === key ? loaded : undefined;
  return { isLoading: !current, summary: current?.summary, error: current?.error, onBack };
}

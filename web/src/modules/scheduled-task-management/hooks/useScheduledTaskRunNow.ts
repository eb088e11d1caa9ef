import { useCallback, useLayoutEffect, useRef, useState } from 'react';

import { useLocale } from '../../../i18n';
import { toast } from '../../../ui';
import { scheduledTaskConsoleApi } from '../legacyApi';
import type { ScheduledJobRunView } from '../model/scheduledJob';
import { runNowErrorKind } from '../model/scheduleErrors';

const NONE_RUNNING: ReadonlySet<string> = new Set();
const NOT_STARTED: ReadonlySet<string> = new Set(['failed', 'canceled', 'skipped']);

export interface RunNowRequest {
  /** The session the run should start in; the open callback runs only when it does. */
  expectedSessionUuid?: string;
  onStarted?: (run: ScheduledJobRunView) => void;
}

export interface RunNowOptions {
  toastDuration?: number;
  /** The detail view shows the run's own error for a run that did not start. */
  showRunError?: boolean;
}

const RUN_NOW_ERROR_KEYS = {
  busy: 'detailPage.runNowFeedback.busyDescription',
  notReady: 'detailPage.conversationUnavailable',
  generic: 'detailPage.runNowFeedback.requestFailedDescription',
} as const;

/**
 * Runs a task at most once at a time per task. A new scope (workspace and agent) forgets the runs
 * under way and drops the answers that arrive for the old one.
 */
export function useScheduledTaskRunNow(scopeKey: string, options: RunNowOptions = {}) {
  const { t } = useLocale('scheduled-task-management');
  const [shown, setRunning] = useState<{ scope: string; ids: ReadonlySet<string> }>(() => ({ scope: scopeKey, ids: new Set() }));
  const runningRef = useRef(new Set<string>());
  const scopeRef = useRef(scopeKey);
  const { toastDuration, showRunError = false } = options;
  const running = shown.scope === scopeKey ? shown.ids : NONE_RUNNING;

  useLayoutEffect(() => {
    if (scopeRef.current === scopeKey) return;
    scopeRef.current = scopeKey;
    runningRef.current = new Set();
  }, [scopeKey]);

  const run = useCallback(
    async (taskUuid: string, request: RunNowRequest = {}): Promise<ScheduledJobRunView | null> => {
      if (runningRef.current.has(taskUuid)) return null;
      const scope = scopeRef.current;
      runningRef.current.add(taskUuid);
      setRunning({ scope, ids: new Set(runningRef.current) });
      const settle = () => {
        if (scopeRef.current !== scope) return false;
        runningRef.current.delete(taskUuid);
        setRunning({ scope, ids: new Set(runningRef.current) });
        return true;
      };
      const duration = toastDuration === undefined ? {} : { duration: toastDuration };
      try {
        const started = await scheduledTaskConsoleApi.runNow(taskUuid);
        if (!settle()) return null;
        if (NOT_STARTED.has(started.status)) {
          const description = (showRunError && started.errorMessage) || t('detailPage.runNowFeedback.notStartedDescription');
          toast.warning(t('detailPage.runNowFeedback.notStartedTitle'), { description, ...duration });
          return started;
        }
        const queued = started.status === 'queued';
        toast.success(t(queued ? 'detailPage.runNowFeedback.queuedTitle' : 'detailPage.runNowFeedback.triggeredTitle'), {
          description: t(queued ? 'detailPage.runNowFeedback.queuedDescription' : 'detailPage.runNowFeedback.triggeredDescription'),
          ...duration,
        });
        if (request.expectedSessionUuid && started.sessionUuid === request.expectedSessionUuid) request.onStarted?.(started);
        return started;
      } catch (error) {
        if (!settle()) return null;
        toast.error(t('detailPage.runNowFeedback.requestFailedTitle'), {
          description: t(RUN_NOW_ERROR_KEYS[runNowErrorKind(error)]),
          ...duration,
        });
        return null;
      }
    },
    [t, toastDuration, showRunError],
  );

  const isRunning = useCallback((taskUuid: string) => running.has(taskUuid), [running]);
  return { run, isRunning, running };
}

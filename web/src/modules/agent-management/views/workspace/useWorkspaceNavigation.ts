import { useCallback, useMemo } from 'react';
import { useLocation, useMatches, useNavigate, useParams, useSearchParams } from 'react-router';

import { linkScopeId } from '../../../../app/shell/scopedLink';
import { isRouteHandle } from '../../../../app/routes/routeHandle';
import {
  agentWorkspacePath,
  cleanedWorkspaceQuery,
  isScheduledRun,
  isWebhookRun,
  isWorkspaceView,
  resolveWorkspaceView,
  runSessionQuery,
  withQuery,
  type RunSessionTarget,
  type WorkspaceView,
} from '../../model/workspaceNavigation';

/** The workspace's place in the address: its view, task, webhook and session, and the moves between them. */
export function useWorkspaceNavigation(agentUuid: string) {
  const navigate = useNavigate();
  const location = useLocation();
  const matches = useMatches();
  const [query] = useSearchParams();
  const { scheduledTaskUuid = null, webhookUuid = null } = useParams();
  const scope = linkScopeId(location.search);

  const handleView = useMemo(() => {
    for (const match of [...matches].reverse()) {
      const handle = match.handle;
      if (isRouteHandle(handle) && isWorkspaceView(handle.workspaceView)) return handle.workspaceView;
    }
    return null;
  }, [matches]);
  const resolved = resolveWorkspaceView(handleView, location.pathname, query, scheduledTaskUuid);

  const cleaned = useMemo(() => cleanedWorkspaceQuery(query, scope), [query, scope]);
  const hrefOf = useCallback((view: WorkspaceView, extra: { scheduledTaskUuid?: string | null } = {}) => withQuery(agentWorkspacePath(agentUuid, view, extra), cleaned), [agentUuid, cleaned]);

  const switchView = useCallback(
    (view: WorkspaceView, taskUuid: string | null = null) => void navigate(hrefOf(view, { scheduledTaskUuid: view === 'scheduledTasks' ? taskUuid : null })),
    [hrefOf, navigate],
  );

  const openScheduledRun = useCallback(
    (taskUuid: string, target: RunSessionTarget) =>
      void navigate(withQuery(agentWorkspacePath(agentUuid, 'scheduledTasks', { scheduledTaskUuid: taskUuid }), runSessionQuery(query, scope, target, { taskUuid }))),
    [agentUuid, navigate, query, scope],
  );
  const openWebhookRun = useCallback(
    (hookUuid: string, target: RunSessionTarget) =>
      void navigate(withQuery(agentWorkspacePath(agentUuid, 'taskIntake', { webhookUuid: hookUuid }), runSessionQuery(query, scope, target, { webhookUuid: hookUuid }))),
    [agentUuid, navigate, query, scope],
  );
  const openWebhookDetail = useCallback((hookUuid: string) => void navigate(withQuery(agentWorkspacePath(agentUuid, 'taskIntake', { webhookUuid: hookUuid }), cleaned)), [agentUuid, cleaned, navigate]);

  const openSession = useCallback(
    (sessionUuid: string, entry: string, replace = false) => {
      const next = cleanedWorkspaceQuery(query, scope);
      // No session: a new task being drafted.
      if (sessionUuid) next.set('session_uuid', sessionUuid);
      next.set('entry', entry);
      void navigate(withQuery(agentWorkspacePath(agentUuid, 'chat'), next), { replace });
    },
    [agentUuid, navigate, query, scope],
  );

  return {
    query,
    view: resolved.view,
    selectedTaskUuid: resolved.scheduledTaskUuid,
    webhookUuid,
    sessionUuid: query.get('session_uuid'),
    scheduledRunOpen: isScheduledRun(query),
    webhookRunOpen: isWebhookRun(query),
    draftingTask: query.get('entry') === 'new-task' && !query.get('session_uuid'),
    hrefOf,
    switchView,
    openScheduledRun,
    openWebhookRun,
    openWebhookDetail,
    openSession,
    /** Where "New Task" leads: the chat with an empty draft. */
    newTaskHref: withQuery(agentWorkspacePath(agentUuid, 'chat'), new URLSearchParams([...cleaned, ['entry', 'new-task']])),
    /** The chat view without a session or a draft. */
    closeSession: () => void navigate(withQuery(agentWorkspacePath(agentUuid, 'chat'), cleaned)),
    /** Back from a scheduled run to its task's detail, or the list. */
    backFromScheduledRun: () => switchView('scheduledTasks', query.get('task_uuid') || resolved.scheduledTaskUuid),
    backFromWebhookRun: () => switchView('taskIntake'),
  };
}

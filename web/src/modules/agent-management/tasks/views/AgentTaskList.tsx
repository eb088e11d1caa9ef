import { Suspense, lazy, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation } from 'react-router';

import { linkScopeId } from '../../../../app/shell/scopedLink';
import { useLocale } from '../../../../i18n';
import { usePermissions } from '../../../../permissions/usePermissions';
import { SegmentedTabs, toast } from '../../../../ui';
import { loadSessionShareModal } from '../../../chat-playground';
import { agentWorkspacePath, cleanedWorkspaceQuery, withQuery } from '../../model/workspaceNavigation';
import type { WorkspaceTaskListSlotProps } from '../../views/workspace/workspaceSlots';
import type { AgentTaskItem } from '../model/agentTaskItem';
import { disconnectedRunIds, isReplyPending } from '../model/taskMarks';
import type { TaskGroup } from '../model/taskLists';
import { dropDraftHandoffUnless, dropTaskEditRequestUnless, publishTaskListHandlers, requestComposerFocus, requestTaskEdit } from './agentTaskBridge';
import { TaskDeleteDialog } from './TaskDeleteDialog';
import { TaskListPanel } from './TaskListPanel';
import { TaskPreview } from './TaskPreview';
import { TaskRow } from './TaskRow';
import { previewPosition } from './taskTime';
import { useAgentTaskStore } from './useAgentTaskStore';
import './agentTasks.css';

const SessionShareModal = lazy(loadSessionShareModal);
const PANEL_IDS: Record<TaskGroup, string> = { active: 'agent-workspace-page-active-tasks', completed: 'agent-workspace-page-completed-tasks' };

/** The user's tasks with this agent; a new agent starts with fresh lists. */
export function AgentTaskList(props: WorkspaceTaskListSlotProps) {
  return <AgentTaskLists key={props.agentUuid} {...props} />;
}

function AgentTaskLists({ agentUuid, sessionUuid, canCreateTask, onOpenSession, chatOpen = true, drafting = false, mutationsDisabled = false, onCloseSession, onDisconnectedRunsChange }: WorkspaceTaskListSlotProps) {
  const { t } = useLocale('agents');
  const permissions = usePermissions();
  const location = useLocation();
  const { store, snapshot } = useAgentTaskStore(agentUuid);
  const [tab, setTab] = useState<TaskGroup>('active');
  const [preview, setPreview] = useState<{ task: AgentTaskItem; position: { left: number; top: number } } | null>(null);
  const [share, setShare] = useState<{ sessionUuid: string; returnFocus: HTMLElement | null } | null>(null);
  const [deleteTarget, setDeleteTarget] = useState<AgentTaskItem | null>(null);
  const [deleting, setDeleting] = useState(false);
  // After the open task was deleted and none took its place, nothing opens until the user acts.
  const [deletedOpen, setDeletedOpen] = useState(false);
  const openUuid = chatOpen ? sessionUuid : null;

  useEffect(() => {
    store.setOpenSession(openUuid);
    if (openUuid) store.markOpened(openUuid);
    dropTaskEditRequestUnless(openUuid);
    dropDraftHandoffUnless(openUuid);
  }, [store, openUuid]);
  // A new task started: its composer takes the focus.
  useEffect(() => {
    if (drafting) requestComposerFocus();
  }, [drafting]);
  // Any task or draft the user opens ends it.
  if (deletedOpen && (sessionUuid || drafting)) setDeletedOpen(false);

  const open = useCallback(
    (uuid: string) => {
      store.markOpened(uuid);
      setDeletedOpen(false);
      requestComposerFocus();
      onOpenSession(uuid);
    },
    [onOpenSession, store],
  );

  const noTasksYet = snapshot.active.loaded && !snapshot.active.error && snapshot.active.rows.length === 0 && canCreateTask;
  const draftMode = chatOpen && !sessionUuid && !deletedOpen && (drafting || noTasksYet);
  useEffect(() => publishTaskListHandlers(agentUuid, { canCreate: canCreateTask, open, draftMode }), [agentUuid, canCreateTask, open, draftMode]);

  const disconnected = disconnectedRunIds(snapshot).sort().join('\n');
  const lastDisconnected = useRef('');
  useEffect(() => {
    // Only a change of the set counts, not a new callback.
    if (lastDisconnected.current === disconnected) return;
    lastDisconnected.current = disconnected;
    onDisconnectedRunsChange?.();
  }, [disconnected, onDisconnectedRunsChange]);

  // On the chat with no session and no draft, the newest active task opens by itself.
  const firstActive = snapshot.active.rows[0]?.sessionUuid;
  useEffect(() => {
    if (chatOpen && !sessionUuid && !drafting && !deletedOpen && snapshot.active.loaded && firstActive) onOpenSession(firstActive, { replace: true });
  }, [chatOpen, sessionUuid, drafting, deletedOpen, snapshot.active.loaded, firstActive, onOpenSession]);

  const scope = linkScopeId(location.search);
  const hrefOf = useMemo(() => {
    const base = cleanedWorkspaceQuery(new URLSearchParams(location.search), scope);
    return (uuid: string) => {
      const query = new URLSearchParams(base);
      query.set('entry', 'session-list');
      query.set('session_uuid', uuid);
      return withQuery(agentWorkspacePath(agentUuid, 'chat'), query);
    };
  }, [agentUuid, location.search, scope]);

  const confirmDelete = async () => {
    const target = deleteTarget;
    if (!target || deleting) return;
    setDeleting(true);
    try {
      const result = await store.deleteTask(target.sessionUuid);
      if (!result.applied) return;
      toast.success(t('workspace.taskActions.deleteSuccess'));
      setDeleteTarget(null);
      if (preview?.task.sessionUuid === target.sessionUuid) setPreview(null);
      if (result.next) open(result.next);
      else if (result.next === null) {
        setDeletedOpen(true);
        onCloseSession?.();
      }
    } catch {
      toast.error(t('workspace.taskActions.deleteError'));
    } finally {
      setDeleting(false);
    }
  };

  const rowsOf = (group: TaskGroup) =>
    snapshot[group].rows.map((task) => {
      const active = openUuid === task.sessionUuid;
      return (
        <TaskRow
          key={task.sessionUuid}
          task={task}
          href={hrefOf(task.sessionUuid)}
          active={active}
          pending={isReplyPending(snapshot, task)}
          unread={!active && (snapshot.unread.has(task.sessionUuid) || task.unreadCount > 0)}
          previewed={preview?.task.sessionUuid === task.sessionUuid}
          canManage={permissions.canManageSession({ createdBy: task.createdBy })}
          editDisabled={mutationsDisabled}
          onOpen={() => open(task.sessionUuid)}
          onPreview={(row) => {
            if (!row) return setPreview(null);
            const rect = row.getBoundingClientRect();
            setPreview({ task, position: previewPosition(rect, { width: window.innerWidth, height: window.innerHeight }) });
          }}
          onShare={(trigger) => setShare({ sessionUuid: task.sessionUuid, returnFocus: trigger })}
          onEdit={(trigger) => {
            if (sessionUuid !== task.sessionUuid || !chatOpen) open(task.sessionUuid);
            requestTaskEdit(task.sessionUuid, trigger);
          }}
          onDelete={() => setDeleteTarget(task)}
        />
      );
    });

  const tabs = [
    { key: 'active', label: t('workspace.taskList.tabActive') },
    { key: 'completed', label: t('workspace.taskList.tabCompleted') },
  ];
  return (
    <section className="agent-task-list" aria-label={t('workspace.taskList.title')}>
      <div className="agent-task-list__header">
        <h2 className="agent-task-list__heading">{t('workspace.taskList.title')}</h2>
        <SegmentedTabs
          items={tabs}
          value={tab}
          ariaLabel={t('workspace.taskList.title')}
          ariaControls={PANEL_IDS}
          onValueChange={(key) => {
            const group: TaskGroup = key === 'completed' ? 'completed' : 'active';
            setTab(group);
            setPreview(null);
            if (group === 'completed') store.ensureCompleted();
          }}
        />
      </div>
      {(['active', 'completed'] as const).map((group) => (
        <TaskListPanel
          key={group}
          group={group}
          id={PANEL_IDS[group]}
          label={t(group === 'active' ? 'workspace.taskList.tabActive' : 'workspace.taskList.tabCompleted')}
          hidden={tab !== group}
          list={snapshot[group]}
          onScroll={() => setPreview(null)}
          onNearEnd={() => void store.loadMore(group)}
          onRetryMore={() => void store.loadMore(group)}
        >
          {rowsOf(group)}
        </TaskListPanel>
      ))}
      {preview && <TaskPreview task={preview.task} position={preview.position} />}
      {share && (
        <Suspense fallback={null}>
          <SessionShareModal sessionUuid={share.sessionUuid} returnFocusElement={share.returnFocus} onClose={() => setShare(null)} />
        </Suspense>
      )}
      <TaskDeleteDialog task={deleteTarget} deleting={deleting} onConfirm={() => void confirmDelete()} onCancel={() => setDeleteTarget(null)} />
    </section>
  );
}

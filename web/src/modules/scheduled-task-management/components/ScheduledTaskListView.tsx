import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useSearchParams } from 'react-router';

import { useLocale } from '../../../i18n';
import { usePageAccessGuard } from '../../../permissions/usePageAccessGuard';
import { usePermissions } from '../../../permissions/usePermissions';
import { useSessionStore } from '../../../session/sessionStore';
import { Button, ErrorStateCard, Glyph, ListSearchInput, PageHeader, Pagination, SegmentedTabs, StateEmpty, Tooltip, toast } from '../../../ui';
import type { ScheduledTaskFilter } from '../api';
import { useDebouncedCommit } from '../hooks/useDebouncedCommit';
import { useNow } from '../hooks/useNow';
import { useScheduledTaskList } from '../hooks/useScheduledTaskList';
import { useScheduledTaskRunNow } from '../hooks/useScheduledTaskRunNow';
import { scheduledTaskConsoleApi } from '../legacyApi';
import type { ScheduledTaskView } from '../model/scheduledJob';
import { scheduleErrorMessage } from '../model/scheduleErrors';
import type { ScheduledTaskForm } from '../model/scheduleForm';
import { resolveScheduleTimeZone } from '../model/timeZone';
import { loadPromptCandidates, type PromptCandidateLoader } from '../promptCandidates';
import { CreatedTaskRunDialog } from './CreatedTaskRunDialog';
import { DeleteTaskDialog } from './DeleteTaskDialog';
import { runSessionOf, type ScheduledTaskRunSession } from './runSession';
import { ScheduledTaskCard, ScheduledTaskCardPlaceholder } from './ScheduledTaskCard';
import { ScheduledTaskFormModal } from './ScheduledTaskFormModal';
import { TaskCalendar } from './TaskCalendar';

export interface ScheduledTaskListViewProps {
  agentUuid: string;
  /** The workspace's zone; the device's when none is given. */
  timeZone?: string | null;
  createDisabled?: boolean;
  createDisabledReason?: string;
  mutationsDisabled?: boolean;
  onOpenDetail?: (taskUuid: string) => void;
  onOpenRunSession?: (session: ScheduledTaskRunSession) => void;
  loadCandidates?: PromptCandidateLoader;
}

const FILTERS: readonly ScheduledTaskFilter[] = ['all', 'active', 'paused', 'expired'];
const readFilter = (value: string | null): ScheduledTaskFilter => (FILTERS as readonly string[]).includes(value ?? '') ? (value as ScheduledTaskFilter) : 'all';

type ModalState = { mode: 'closed' } | { mode: 'create' } | { mode: 'edit'; task: ScheduledTaskView };

/** The agent's scheduled tasks: calendar, search, status tabs, cards and their dialogs. */
export function ScheduledTaskListView(props: ScheduledTaskListViewProps) {
  const { agentUuid, createDisabled = false, createDisabledReason, mutationsDisabled = false, onOpenDetail, onOpenRunSession } = props;
  const { t } = useLocale('scheduled-task-management');
  const permissions = usePermissions();
  const canRead = permissions.canReadScheduledTask();
  const canManage = permissions.canManageScheduledTask() && !mutationsDisabled;
  const guard = usePageAccessGuard({ allowed: canRead, mode: 'inline' });
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? '';
  const zone = resolveScheduleTimeZone(props.timeZone);
  const loadCandidates = props.loadCandidates ?? loadPromptCandidates;
  const scopeKey = JSON.stringify([workspaceUuid, agentUuid]);
  const scope = useRef(scopeKey);
  useLayoutEffect(() => {
    scope.current = scopeKey;
  }, [scopeKey]);

  const [searchParams, setSearchParams] = useSearchParams();
  const filter = readFilter(searchParams.get('status'));
  const [searchText, setSearchText] = useState('');
  const [search, setSearch] = useState('');
  const [page, setPage] = useState(1);
  const [reload, setReload] = useState(0);
  const [revision, setRevision] = useState(0);
  const [pending, setPending] = useState<ReadonlySet<string>>(new Set());
  const [modal, setModal] = useState<ModalState>({ mode: 'closed' });
  const [created, setCreated] = useState<ScheduledTaskView | null>(null);
  const [deleting, setDeleting] = useState<ScheduledTaskView | null>(null);
  const now = useNow();
  const list = useScheduledTaskList({ agentUuid, page, search, filter, reload });
  const runNow = useScheduledTaskRunNow(scopeKey);

  const commitSearch = useDebouncedCommit((text: string) => {
    setSearch(text.trim());
    setPage(1);
  });
  const setFilter = (next: string) => {
    setSearchParams(
      (params) => {
        const copy = new URLSearchParams(params);
        if (next === 'all') copy.delete('status');
        else copy.set('status', next);
        return copy;
      },
      { replace: true },
    );
    setPage(1);
  };
  const refresh = () => {
    setReload((value) => value + 1);
    setRevision((value) => value + 1);
  };
  const markPending = useCallback((taskUuid: string, on: boolean) => {
    setPending((current) => {
      const next = new Set(current);
      if (on) next.add(taskUuid);
      else next.delete(taskUuid);
      return next;
    });
  }, []);
  /** Runs an action for a task with the card pending; its answer counts only in the scope it started in. */
  const withPending = async <T,>(taskUuid: string, action: () => Promise<T>): Promise<T | undefined> => {
    const started = scope.current;
    markPending(taskUuid, true);
    try {
      const value = await action();
      return scope.current === started ? value : undefined;
    } finally {
      markPending(taskUuid, false);
    }
  };

  const openRunSession = (taskUuid: string, sessionUuid: string) => onOpenRunSession?.(runSessionOf(taskUuid, sessionUuid));
  const openTask = async (task: ScheduledTaskView) => {
    if (!onOpenRunSession) {
      onOpenDetail?.(task.taskUuid);
      return;
    }
    try {
      const sessionUuid = task.sessionUuid || (await scheduledTaskConsoleApi.detail(task.taskUuid)).sessionUuid;
      if (!sessionUuid) toast.warning(t('detailPage.conversationUnavailable'));
      else openRunSession(task.taskUuid, sessionUuid);
    } catch {
      toast.error(t('detailPage.conversationUnavailable'));
    }
  };
  const toggle = async (task: ScheduledTaskView, enabled: boolean) => {
    try {
      const updated = await withPending(task.taskUuid, () => scheduledTaskConsoleApi.setStatus(task.taskUuid, enabled ? 'active' : 'paused'));
      if (!updated) return;
      list.replaceTask(updated);
      refresh();
    } catch (error) {
      toast.error(t('formErrors.statusUpdateFailed'), { description: scheduleErrorMessage(error, t('errors.submitFailed'), t) });
    }
  };
  const edit = async (task: ScheduledTaskView) => {
    try {
      const detail = await withPending(task.taskUuid, () => scheduledTaskConsoleApi.detail(task.taskUuid));
      if (detail) setModal({ mode: 'edit', task: detail });
    } catch {
      // The common error toast has already told the user.
    }
  };
  const runTask = (task: ScheduledTaskView) => {
    void runNow.run(task.taskUuid, { expectedSessionUuid: task.sessionUuid, onStarted: () => openRunSession(task.taskUuid, task.sessionUuid) });
  };
  const submit = async (form: ScheduledTaskForm) => {
    const started = scope.current;
    if (modal.mode === 'edit') {
      const updated = await scheduledTaskConsoleApi.update(modal.task.taskUuid, form, zone);
      if (scope.current !== started) return;
      list.replaceTask(updated);
      setRevision((value) => value + 1);
      setModal({ mode: 'closed' });
      return;
    }
    const task = await scheduledTaskConsoleApi.create(form, zone);
    if (scope.current !== started) return;
    setModal({ mode: 'closed' });
    setSearchText('');
    setSearch('');
    commitSearch.cancel();
    setPage(1);
    setFilter('all');
    refresh();
    setCreated(task);
  };
  const confirmDelete = async () => {
    if (!deleting) return;
    const task = deleting;
    try {
      await withPending(task.taskUuid, () => scheduledTaskConsoleApi.remove(task.taskUuid));
      list.removeTask(task.taskUuid);
      setRevision((value) => value + 1);
      setDeleting(null);
    } catch {
      // The dialog stays open; the common error toast reports the failure.
    }
  };

  const filterItems = useMemo(() => FILTERS.map((key) => ({ key, label: t(`filters.${key}`) })), [t]);
  if (!guard.shouldRender) return null;
  if (guard.denied) return <ErrorStateCard title={t('permissionDenied.title')} description={t('permissionDenied.description')} />;

  const narrowed = search !== '' || filter !== 'all';
  const items = list.result?.items ?? [];
  const newTaskButton = permissions.canManageScheduledTask() && (
    <Button disabled={createDisabled || mutationsDisabled} onClick={() => setModal({ mode: 'create' })}>
      <Glyph name="New" />
      {t('actions.newTask')}
    </Button>
  );

  let body;
  if (list.error) {
    body =
      list.error === 'permission' ? (
        <ErrorStateCard title={t('permissionDenied.title')} description={t('permissionDenied.description')} />
      ) : (
        <ErrorStateCard eyebrow={t('error.eyebrow')} title={t('error.title')} description={t('error.description')} />
      );
  } else if (list.loading && !list.result) {
    body = Array.from({ length: 4 }, (_, index) => <ScheduledTaskCardPlaceholder key={index} withNextRun={filter === 'all' || filter === 'active'} />);
  } else if (items.length === 0) {
    body =
      narrowed && (list.agentTotal === null || list.agentTotal > 0) ? (
        <StateEmpty variant="search" title={t('empty.filteredTitle')} description={t('empty.filteredDescription')} />
      ) : (
        <StateEmpty title={t('empty.unconfiguredTitle')} description={t('empty.unconfiguredDescription')} />
      );
  } else {
    body = items.map((task) => (
      <ScheduledTaskCard
        key={task.taskUuid}
        task={task}
        filter={filter}
        zone={zone}
        canManage={canManage}
        pending={pending.has(task.taskUuid) || runNow.isRunning(task.taskUuid)}
        now={now}
        onOpen={(opened) => void openTask(opened)}
        onToggle={(toggled, enabled) => void toggle(toggled, enabled)}
        onRunNow={runTask}
        onEdit={(edited) => void edit(edited)}
        onDelete={setDeleting}
      />
    ));
  }
  const result = list.result;
  const start = result ? (result.page - 1) * result.pageSize + 1 : 0;

  return (
    <div className="scheduled-task-list">
      <PageHeader
        level={2}
        embedded
        title={t('listTitle')}
        description={t('embedded.listDescription')}
        actions={newTaskButton && createDisabledReason && (createDisabled || mutationsDisabled) ? <Tooltip content={createDisabledReason}><span>{newTaskButton}</span></Tooltip> : newTaskButton}
      />
      <TaskCalendar key={`${scopeKey}|${zone}`} agentUuid={agentUuid} zone={zone} revision={revision} onOpen={(task) => void openTask(task)} />
      <div className="scheduled-task-list__controls">
        <ListSearchInput
          aria-label={t('controls.searchLabel')}
          placeholder={t('controls.searchPlaceholder')}
          value={searchText}
          onChange={(event) => {
            setSearchText(event.target.value);
            commitSearch.schedule(event.target.value);
          }}
        />
        <SegmentedTabs ariaLabel={t('filters.label')} items={filterItems} value={filter} onValueChange={setFilter} />
      </div>
      <div className="scheduled-task-list__cards" aria-busy={list.loading || undefined}>
        {body}
      </div>
      {result && items.length > 0 && !list.error && (
        <footer className="scheduled-task-list__footer">
          <span>{t('pagination.summary', { start, end: start + items.length - 1, total: result.total })}</span>
          <Pagination
            currentPage={result.page}
            pageCount={result.pageCount}
            onPageChange={setPage}
            label={t('pagination.label')}
            previousLabel={t('pagination.previous')}
            nextLabel={t('pagination.next')}
          />
        </footer>
      )}
      <ScheduledTaskFormModal
        key={modal.mode === 'edit' ? modal.task.taskUuid : modal.mode}
        open={modal.mode !== 'closed'}
        mode={modal.mode === 'edit' ? 'edit' : 'create'}
        task={modal.mode === 'edit' ? modal.task : null}
        agentUuid={agentUuid}
        zone={zone}
        loadCandidates={loadCandidates}
        onClose={() => setModal({ mode: 'closed' })}
        onSubmit={submit}
      />
      <CreatedTaskRunDialog
        task={created}
        runNow={runNow}
        onClose={() => setCreated(null)}
        onOpenRunSession={(taskUuid, sessionUuid) => openRunSession(taskUuid, sessionUuid)}
      />
      <DeleteTaskDialog
        task={deleting}
        deleting={deleting !== null && pending.has(deleting.taskUuid)}
        onCancel={() => setDeleting(null)}
        onConfirm={() => void confirmDelete()}
      />
    </div>
  );
}

import { useEffect, useLayoutEffect, useRef, useState } from 'react';

import { useLocale } from '../../../i18n';
import { usePermissions } from '../../../permissions/usePermissions';
import { useSessionStore } from '../../../session/sessionStore';
import { Badge, Button, ErrorStateCard, Glyph, LoadingSpinner, Skeleton, toast, type BadgeTone } from '../../../ui';
import { useScheduledTaskRunNow } from '../hooks/useScheduledTaskRunNow';
import { scheduledTaskConsoleApi } from '../legacyApi';
import type { ScheduledTaskView } from '../model/scheduledJob';
import { scheduledTaskLoadErrorKind, scheduleErrorMessage, type ScheduledTaskLoadErrorKind } from '../model/scheduleErrors';
import type { ScheduledTaskForm } from '../model/scheduleForm';
import { formatScheduleSummary } from '../model/scheduleSummary';
import { resolveScheduleTimeZone } from '../model/timeZone';
import { loadPromptCandidates, type PromptCandidateLoader } from '../promptCandidates';
import { PromptMarkdown } from './PromptMarkdown';
import { runSessionOf, type ScheduledTaskRunSession } from './runSession';
import { ScheduledTaskFormModal } from './ScheduledTaskFormModal';

export interface ScheduledTaskDetailViewProps {
  taskUuid: string | null | undefined;
  agentUuid: string;
  timeZone?: string | null;
  mutationsDisabled?: boolean;
  onBack: () => void;
  onOpenRunSession?: (session: ScheduledTaskRunSession) => void;
  loadCandidates?: PromptCandidateLoader;
}

const STATE_KEYS = new Set(['active', 'expired', 'failed', 'paused', 'running', 'succeeded']);

export function statusBadgeTone(status: string): BadgeTone {
  if (status === 'active' || status === 'succeeded') return 'success';
  if (status === 'failed') return 'danger';
  return 'default';
}
const badgeModifier = (status: string) => (status === 'active' || status === 'succeeded' ? 'positive' : status === 'failed' ? 'negative' : 'neutral');

type Load = { state: 'loading' } | { state: 'error'; kind: ScheduledTaskLoadErrorKind } | { state: 'ready'; task: ScheduledTaskView };
type Settled = Load & { key: string };

/** One task's page: its prompt, run plan and conversation, with the manager's actions. */
export function ScheduledTaskDetailView({ taskUuid, agentUuid, mutationsDisabled = false, onBack, onOpenRunSession, ...props }: ScheduledTaskDetailViewProps) {
  const { t, locale, formatDate } = useLocale('scheduled-task-management');
  const permissions = usePermissions();
  const canManage = permissions.canManageScheduledTask() && !mutationsDisabled;
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? '';
  const zone = resolveScheduleTimeZone(props.timeZone);
  const [settled, setSettled] = useState<Settled>({ key: '', state: 'loading' });
  const setLoad = (next: Load, key = taskUuid ?? '') => setSettled({ ...next, key });
  const [busy, setBusy] = useState<'status' | null>(null);
  const [editing, setEditing] = useState(false);
  const [expanded, setExpanded] = useState(false);
  const [overflows, setOverflows] = useState(false);
  const promptBox = useRef<HTMLDivElement>(null);
  const shownTask = useRef(taskUuid);
  useLayoutEffect(() => {
    shownTask.current = taskUuid;
  }, [taskUuid]);
  const runNow = useScheduledTaskRunNow(JSON.stringify([workspaceUuid, agentUuid]), { toastDuration: 3_000, showRunError: true });

  useEffect(() => {
    let cancelled = false;
    if (!taskUuid) return;
    scheduledTaskConsoleApi.detail(taskUuid, { showErrorToast: false }).then(
      (task) => !cancelled && setSettled({ key: taskUuid, state: 'ready', task }),
      (error: unknown) => !cancelled && setSettled({ key: taskUuid, state: 'error', kind: scheduledTaskLoadErrorKind(error) }),
    );
    return () => {
      cancelled = true;
    };
  }, [taskUuid]);

  const load: Load = !taskUuid ? { state: 'error', kind: 'notFound' } : settled.key === taskUuid ? settled : { state: 'loading' };
  const task = load.state === 'ready' ? load.task : null;
  useLayoutEffect(() => {
    const box = promptBox.current;
    if (box) setOverflows(box.scrollHeight - box.clientHeight > 1 || expanded);
  }, [task?.prompt, expanded]);

  const back = (
    <Button variant="secondary" onClick={onBack}>
      <Glyph name="Back" />
      {t('actions.back')}
    </Button>
  );
  if (load.state === 'loading') {
    return (
      <div className="scheduled-task-detail" aria-busy="true">
        <Skeleton height={220} />
        <Skeleton height={220} />
        <Skeleton height={90} />
      </div>
    );
  }
  if (load.state === 'error') {
    const texts =
      load.kind === 'permission'
        ? [t('permissionDenied.title'), t('permissionDenied.description')]
        : load.kind === 'notFound'
          ? [t('detailPage.notFoundTitle'), t('detailPage.notFoundDescription')]
          : [t('detailPage.loadErrorTitle'), t('detailPage.loadErrorDescription')];
    return <ErrorStateCard title={texts[0]} description={texts[1]} action={back} />;
  }
  const current = load.task;
  const running = runNow.isRunning(current.taskUuid);
  const actionsDisabled = busy !== null || running;
  const agentGone = current.agentStatus === 'deleting' || current.agentStatus === 'deleted';
  const expired = current.status === 'expired';
  const nextRun = current.nextRunAt && Number.isFinite(Date.parse(current.nextRunAt))
    ? formatDate(current.nextRunAt, { year: '2-digit', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hourCycle: 'h23', timeZone: zone })
    : t('runDetailPage.notAvailable');

  const flipStatus = async () => {
    setBusy('status');
    try {
      const updated = await scheduledTaskConsoleApi.setStatus(current.taskUuid, current.isEnabled ? 'paused' : 'active');
      if (shownTask.current === current.taskUuid) setLoad({ state: 'ready', task: updated });
    } catch (error) {
      toast.error(t('formErrors.statusUpdateFailed'), { description: scheduleErrorMessage(error, t('errors.submitFailed'), t) });
    } finally {
      setBusy(null);
    }
  };
  const runTask = () => {
    void runNow.run(current.taskUuid, {
      expectedSessionUuid: current.sessionUuid,
      onStarted: () => {
        if (shownTask.current === current.taskUuid) onOpenRunSession?.(runSessionOf(current.taskUuid, current.sessionUuid));
      },
    });
  };
  const save = async (form: ScheduledTaskForm) => {
    const updated = await scheduledTaskConsoleApi.update(current.taskUuid, form, zone);
    if (shownTask.current === current.taskUuid) setLoad({ state: 'ready', task: { ...current, ...updated } });
    setEditing(false);
  };
  const stateKey = STATE_KEYS.has(current.status) ? current.status : 'paused';

  return (
    <div className="scheduled-task-detail">
      <header className="ui-detail-header scheduled-task-detail__header">
        {back}
        <h2 className="scheduled-task-detail__title">{current.title}</h2>
        <Badge tone={statusBadgeTone(current.status)} variant="pill" className={`scheduled-task-status-badge scheduled-task-status-badge--${badgeModifier(current.status)}`}>
          {t(`states.${stateKey}`)}
        </Badge>
        {canManage && (
          <div className="scheduled-task-detail__actions">
            <Button variant="secondary" disabled={actionsDisabled} onClick={() => setEditing(true)}>
              {t('actions.edit')}
            </Button>
            {!expired && (
              <Button variant="secondary" disabled={actionsDisabled} onClick={() => void flipStatus()}>
                {current.isEnabled ? t('actions.pause') : t('actions.resume')}
              </Button>
            )}
            <Button disabled={actionsDisabled || agentGone || !current.sessionUuid} onClick={runTask}>
              {running ? <LoadingSpinner size="sm" /> : <Glyph name="Play" />}
              {running ? t('actions.runNowPending') : t('actions.runNow')}
            </Button>
          </div>
        )}
      </header>
      <section className="scheduled-task-detail__panel">
        <h3>{t('detailPage.prompt')}</h3>
        <div
          ref={promptBox}
          className={`scheduled-task-detail__prompt${expanded ? ' scheduled-task-detail__prompt--expanded' : ''}`}
          inert={!expanded && overflows ? true : undefined}
        >
          <PromptMarkdown text={current.prompt ?? ''} />
        </div>
        {overflows && (
          <Button variant="ghost" size="sm" aria-expanded={expanded} onClick={() => setExpanded((value) => !value)}>
            {expanded ? t('detailPage.collapsePrompt') : t('detailPage.expandPrompt')}
          </Button>
        )}
      </section>
      <section className="scheduled-task-detail__panel">
        <h3>{t('detailPage.runPlan')}</h3>
        <dl className="scheduled-task-detail__facts">
          <dt>{t('detailPage.scheduleCycle')}</dt>
          <dd>{formatScheduleSummary(current.schedule, t, locale)}</dd>
          {current.isEnabled && !expired && (
            <>
              <dt>{t('detailPage.nextRunTime')}</dt>
              <dd>{nextRun}</dd>
            </>
          )}
        </dl>
      </section>
      <section className="scheduled-task-detail__panel">
        <h3>{t('detailPage.conversationTitle')}</h3>
        <p>{current.sessionUuid ? t('detailPage.conversationDescription') : t('detailPage.conversationUnavailable')}</p>
        <Button
          variant="secondary"
          disabled={!current.sessionUuid || !permissions.canReadScheduledTask()}
          onClick={() => onOpenRunSession?.(runSessionOf(current.taskUuid, current.sessionUuid))}
        >
          {t('detailPage.openConversation')}
        </Button>
      </section>
      {editing && (
        <ScheduledTaskFormModal
          open
          mode="edit"
          task={current}
          agentUuid={agentUuid}
          zone={zone}
          loadCandidates={props.loadCandidates ?? loadPromptCandidates}
          onClose={() => setEditing(false)}
          onSubmit={save}
        />
      )}
    </div>
  );
}

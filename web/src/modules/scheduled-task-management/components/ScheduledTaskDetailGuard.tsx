import { useEffect, useLayoutEffect, useRef, useState } from 'react';

import { useLocale } from '../../../i18n';
import { usePermissions } from '../../../permissions/usePermissions';
import { useSessionStore } from '../../../session/sessionStore';
import { Button, Glyph, LoadingSpinner, toast } from '../../../ui';
import { useScheduledTaskRunNow } from '../hooks/useScheduledTaskRunNow';
import { scheduledTaskConsoleApi } from '../legacyApi';

export interface ScheduledTaskDetailGuardProps {
  taskUuid: string;
  sessionUuid: string;
  disabled?: boolean;
}

/** The run-now button of a scheduled task's conversation header, for those who manage tasks. */
export function ScheduledTaskDetailGuard(props: ScheduledTaskDetailGuardProps) {
  const permissions = usePermissions();
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? '';
  if (!permissions.canManageScheduledTask()) return null;
  return <RunNowButton key={`${workspaceUuid}|${props.taskUuid}|${props.sessionUuid}`} {...props} scope={workspaceUuid} />;
}

function RunNowButton({ taskUuid, sessionUuid, disabled = false, scope }: ScheduledTaskDetailGuardProps & { scope: string }) {
  const { t } = useLocale('scheduled-task-management');
  const runNow = useScheduledTaskRunNow(JSON.stringify([scope, taskUuid]));
  const [checking, setChecking] = useState(false);
  const live = useRef({ mounted: true, disabled });
  useLayoutEffect(() => {
    live.current.disabled = disabled;
  }, [disabled]);
  useEffect(() => {
    const state = live.current;
    state.mounted = true;
    return () => {
      state.mounted = false;
    };
  }, []);
  const busy = checking || runNow.isRunning(taskUuid);

  const click = async () => {
    if (busy || disabled) return;
    setChecking(true);
    try {
      const task = await scheduledTaskConsoleApi.detail(taskUuid, { showErrorToast: false });
      if (!live.current.mounted || live.current.disabled) return;
      if (task.sessionUuid !== sessionUuid) {
        toast.warning(t('detailPage.conversationUnavailable'));
        return;
      }
      setChecking(false);
      await runNow.run(taskUuid);
    } catch {
      if (live.current.mounted) toast.error(t('detailPage.conversationUnavailable'));
    } finally {
      if (live.current.mounted) setChecking(false);
    }
  };
  return (
    <Button variant="secondary" size="sm" className="ui-detail-header__action-button" disabled={disabled || busy} onClick={() => void click()}>
      {busy ? <LoadingSpinner size="sm" /> : <Glyph name="Play" />}
      {busy ? t('actions.runNowPending') : t('createRunDialog.runNow')}
    </Button>
  );
}

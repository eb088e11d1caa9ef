import { useState } from 'react';

import { useLocale } from '../../../i18n';
import { AlertDialog, toast } from '../../../ui';
import type { useScheduledTaskRunNow } from '../hooks/useScheduledTaskRunNow';
import { scheduledTaskConsoleApi } from '../legacyApi';
import type { ScheduledTaskView } from '../model/scheduledJob';

interface CreatedTaskRunDialogProps {
  task: ScheduledTaskView | null;
  runNow: ReturnType<typeof useScheduledTaskRunNow>;
  onClose: () => void;
  onOpenRunSession: (taskUuid: string, sessionUuid: string) => void;
}

/** Offers a first run of a task just created; stays open while it starts and ignores repeated confirms. */
export function CreatedTaskRunDialog({ task, runNow, onClose, onOpenRunSession }: CreatedTaskRunDialogProps) {
  const { t } = useLocale('scheduled-task-management');
  const [busy, setBusy] = useState(false);
  const confirm = async () => {
    if (!task || busy) return;
    setBusy(true);
    try {
      const sessionUuid = task.sessionUuid || (await scheduledTaskConsoleApi.detail(task.taskUuid)).sessionUuid;
      if (!sessionUuid) {
        toast.warning(t('detailPage.conversationUnavailable'));
        return;
      }
      let opened = false;
      await runNow.run(task.taskUuid, {
        expectedSessionUuid: sessionUuid,
        onStarted: () => {
          opened = true;
        },
      });
      if (opened) {
        onClose();
        onOpenRunSession(task.taskUuid, sessionUuid);
      }
    } catch {
      // A failed detail load has its common toast.
    } finally {
      setBusy(false);
    }
  };
  return (
    <AlertDialog
      open={task !== null}
      title={t('createRunDialog.title')}
      description={t('createRunDialog.description')}
      confirmText={busy ? t('actions.runNowPending') : t('createRunDialog.runNow')}
      confirmDisabled={busy}
      closeOnConfirm={false}
      onConfirm={() => void confirm()}
      cancelText={t('createRunDialog.skip')}
      cancelDisabled={busy}
      onCancel={() => !busy && onClose()}
    />
  );
}

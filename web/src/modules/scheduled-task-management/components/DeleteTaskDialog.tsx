import { useLocale } from '../../../i18n';
import { AlertDialog } from '../../../ui';
import type { ScheduledTaskView } from '../model/scheduledJob';

export function DeleteTaskDialog({ task, deleting, onCancel, onConfirm }: { task: ScheduledTaskView | null; deleting: boolean; onCancel: () => void; onConfirm: () => void }) {
  const { t } = useLocale('scheduled-task-management');
  return (
    <AlertDialog
      open={task !== null}
      variant="danger"
      title={t('deleteDialog.title')}
      description={deleting ? t('deleteDialog.deleting') : t('deleteDialog.description', { name: task?.title ?? '' })}
      cancelText={t('deleteDialog.cancel')}
      cancelDisabled={deleting}
      confirmText={t('deleteDialog.confirm')}
      confirmDisabled={deleting}
      closeOnConfirm={false}
      onCancel={() => !deleting && onCancel()}
      onConfirm={onConfirm}
    />
  );
}

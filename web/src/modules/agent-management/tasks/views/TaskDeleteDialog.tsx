import { useLocale } from '../../../../i18n';
import { AlertDialog } from '../../../../ui';
import type { AgentTaskItem } from '../model/agentTaskItem';

export function TaskDeleteDialog({ task, deleting, onConfirm, onCancel }: { task: AgentTaskItem | null; deleting: boolean; onConfirm: () => void; onCancel: () => void }) {
  const { t } = useLocale('agents');
  const key = task?.status === 'completed' ? 'workspace.taskActions.deleteCompletedDescription' : 'workspace.taskActions.deleteActiveDescription';
  return (
    <AlertDialog
      open={task !== null}
      variant="danger"
      title={t('workspace.taskActions.deleteTitle')}
      description={task ? t(key, { title: task.title }) : undefined}
      descriptionTone="danger"
      confirmText={deleting ? t('workspace.taskActions.deleting') : t('workspace.taskActions.delete')}
      confirmDisabled={deleting}
      cancelText={t('workspace.taskActions.cancel')}
      cancelDisabled={deleting}
      closeOnConfirm={false}
      onConfirm={onConfirm}
      onCancel={() => {
        if (!deleting) onCancel();
      }}
    />
  );
}

import { useLocale } from '../../../../i18n';
import { AlertDialog } from '../../../../ui';

export function AgentDeleteDialog({
  open,
  name,
  selfHosted,
  deleting,
  onConfirm,
  onCancel,
}: {
  open: boolean;
  name: string;
  selfHosted: boolean;
  deleting: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}) {
  const { t } = useLocale('agents');
  return (
    <AlertDialog
      open={open}
      variant="danger"
      title={t('workspace.deleteDialog.title')}
      description={t('workspace.deleteDialog.description', { name })}
      confirmText={deleting ? t('workspace.deleteDialog.deleting') : t('workspace.deleteDialog.confirm')}
      confirmDisabled={deleting}
      cancelText={t('workspace.deleteDialog.cancel')}
      cancelDisabled={deleting}
      closeOnConfirm={false}
      onConfirm={onConfirm}
      onCancel={() => {
        if (!deleting) onCancel();
      }}
    >
      {selfHosted && <p>{t('workspace.deleteDialog.selfHosted')}</p>}
    </AlertDialog>
  );
}

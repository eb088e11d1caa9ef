import { useLocale } from '../../../../i18n';
import { AlertDialog } from '../../../../ui';

export function RenewalDialog({ open, name, renewing, onConfirm, onCancel }: { open: boolean; name: string; renewing: boolean; onConfirm: () => void; onCancel: () => void }) {
  const { t } = useLocale('agents');
  return (
    <AlertDialog
      open={open}
      title={t('editPage.renewDialogTitle')}
      description={t('editPage.renewDialogBalance')}
      confirmText={renewing ? t('editPage.renewing') : t('editPage.confirmRenew')}
      confirmDisabled={renewing}
      cancelText={t('editPage.cancel')}
      cancelDisabled={renewing}
      closeOnConfirm={false}
      onConfirm={onConfirm}
      onCancel={() => {
        if (!renewing) onCancel();
      }}
    >
      <p>{t('editPage.renewDialogEffect')}</p>
      <p>
        <strong>{t('editPage.renewDialogAgent', { name })}</strong>
      </p>
    </AlertDialog>
  );
}

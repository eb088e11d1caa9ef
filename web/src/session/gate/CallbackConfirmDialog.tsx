import { useLocale } from '../../i18n';
import { AlertDialog } from '../../ui';
import { useCallbackConfirmation } from './callbackAdmission';

export function CallbackConfirmDialog({ onConfirm, onDecline }: { onConfirm(): void; onDecline(): void }) {
  const { t } = useLocale();
  const pending = useCallbackConfirmation((state) => state.pendingLink !== null);
  return (
    <AlertDialog
      open={pending}
      title={t('appBootstrap.callbackConfirmTitle')}
      description={t('appBootstrap.callbackConfirmDescription')}
      confirmText={t('appBootstrap.callbackConfirmAccept')}
      onConfirm={onConfirm}
      cancelText={t('appBootstrap.callbackConfirmDecline')}
      onCancel={onDecline}
    />
  );
}

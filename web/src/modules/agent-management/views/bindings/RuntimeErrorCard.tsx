import { useLocale } from '../../../../i18n';
import { Button, ErrorStateCard } from '../../../../ui';

/** The runtime list could not be read: switches keep their bound state, this asks for a retry. */
export function RuntimeErrorCard({ onRetry }: { onRetry: () => void }) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  return (
    <div className="agent-bindings__runtime-error" data-testid="bindings-runtime-error">
      <ErrorStateCard
        title={t('common.runtimeErrorTitle')}
        description={t('common.runtimeErrorDescription')}
        action={
          <Button size="sm" variant="secondary" onClick={onRetry}>
            {t('common.runtimeErrorRetry')}
          </Button>
        }
      />
    </div>
  );
}

import { useLocale } from '../../i18n';
import { Button } from '../../ui';

export function ReturnToSignInButton({ onClick }: { onClick(): void }) {
  const { t } = useLocale();
  return (
    <Button size="sm" variant="secondary" onClick={onClick}>
      {t('appBootstrap.returnToLoginButton')}
    </Button>
  );
}

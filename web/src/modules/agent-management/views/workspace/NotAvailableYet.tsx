import { useLocale } from '../../../../i18n';
import { StateEmpty } from '../../../../ui';

/** Stands in for a workspace view this build does not contain yet. */
export function NotAvailableYet({ title }: { title: string }) {
  const { t } = useLocale('agents');
  return (
    <div className="agent-workspace-page__placeholder" data-testid="workspace-view-unavailable">
      <StateEmpty variant="section" title={t('workspace.notAvailableYet.title', { view: title })} description={t('workspace.notAvailableYet.description')} />
    </div>
  );
}

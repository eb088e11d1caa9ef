import { useLocale } from '../../../i18n';

/** A status with its coloured dot, or a spinning sync mark while creating or being polled. */
export function AgentStatusMark({ status, syncing = false }: { status: string; syncing?: boolean }) {
  const { t } = useLocale('agents');
  const creating = status === 'creating';
  return (
    <span className="agents-page__status">
      {(creating || syncing) && <span className="agents-page__status-sync" role="img" aria-label={t('list.syncingStatus')} />}
      {!creating && <span className={`agents-page__status-dot agents-page__status-dot--${status}`} aria-hidden="true" />}
      <span className="agents-page__status-text">{t(`status.${status}`, { defaultValue: status })}</span>
    </span>
  );
}

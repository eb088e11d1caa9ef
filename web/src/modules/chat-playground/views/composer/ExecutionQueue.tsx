import { useTranslation } from 'react-i18next';

export interface ExecutionQueueEntry {
  createdAt: number;
  id: string;
  previewText: string;
  targetLabel?: string | undefined;
}

const SHOWN = 3;

/** The messages waiting for the running answer to end, first three shown. */
export function ExecutionQueue(props: { entries: readonly ExecutionQueueEntry[]; isTaskRunning: boolean; onRemove?: ((id: string) => void) | undefined }) {
  const { t } = useTranslation('chat');
  if (props.entries.length === 0) return null;
  const rest = props.entries.length - SHOWN;
  return (
    <section className="composer-queue" aria-label={t(props.isTaskRunning ? 'composer.executionQueueRunning' : 'composer.executionQueueTitle')}>
      <header className="composer-queue__header">
        <span>{t(props.isTaskRunning ? 'composer.executionQueueRunning' : 'composer.executionQueueTitle')}</span>
        <span className="composer-queue__count">{t('composer.executionQueueWaitingCount', { count: props.entries.length })}</span>
      </header>
      <ol className="composer-queue__list">
        {props.entries.slice(0, SHOWN).map((entry, index) => (
          <li key={entry.id} className="composer-queue__item">
            <span className="composer-queue__number">{index + 1}</span>
            <span className="composer-queue__text">{entry.previewText || t('composer.executionQueueAttachmentOnly')}</span>
            <span className="composer-queue__status">
              {entry.targetLabel ? `${entry.targetLabel} - ` : ''}
              {t('composer.executionQueueWaitingStatus')}
            </span>
            {props.onRemove && (
              <button type="button" className="composer-queue__remove" aria-label={t('composer.executionQueueRemove')} onClick={() => props.onRemove?.(entry.id)}>
                ×
              </button>
            )}
          </li>
        ))}
      </ol>
      {rest > 0 && <p className="composer-queue__more">{t('composer.executionQueueMore', { count: rest })}</p>}
    </section>
  );
}

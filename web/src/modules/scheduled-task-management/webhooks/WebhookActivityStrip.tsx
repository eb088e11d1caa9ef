import { useLocale } from '../../../i18n';
import { Glyph } from '../../../ui';
import type { WebhookActivity } from '../model/webhook';

/** What an intake is doing now: batches collecting, one processing, batches waiting. */
export function WebhookActivityStrip({ activity }: { activity: WebhookActivity | null }) {
  const { t, formatDate } = useLocale('webhook-management');
  if (!activity || (activity.collecting.length === 0 && activity.runningCount <= 0 && activity.queuedCount <= 0)) return null;
  return (
    <div className="webhook-activity" role="status">
      {activity.collecting.map((batch) => (
        <span key={batch.runUuid} className="webhook-activity__item">
          <Glyph name="Time" />
          {t('activity.collecting', { count: batch.inputCount })}
          {batch.deadline && Number.isFinite(Date.parse(batch.deadline)) && (
            <time dateTime={batch.deadline}>
              {' · '}
              {t('activity.deadline', { time: formatDate(batch.deadline, { hour: '2-digit', minute: '2-digit', second: '2-digit', hourCycle: 'h23' }) })}
            </time>
          )}
        </span>
      ))}
      {activity.runningCount > 0 && <span className="webhook-activity__item">{t('activity.running')}</span>}
      {activity.queuedCount > 0 && <span className="webhook-activity__item">{t('activity.queued', { count: activity.queuedCount })}</span>}
    </div>
  );
}

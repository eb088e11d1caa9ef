import { useState, type SyntheticEvent } from 'react';

import { useLocale } from '../../../i18n';
import { Button, Glyph } from '../../../ui';
import type { WebhookActivity } from '../model/webhook';
import { WebhookBatchPreview } from './WebhookBatchPreview';

// The strip sits inside clickable cards; its own controls never open the card.
const keep = (event: SyntheticEvent) => event.stopPropagation();

/** What an intake is doing now: batches collecting, one processing, batches waiting. */
export function WebhookActivityStrip({ activity, webhookUuid }: { activity: WebhookActivity | null; webhookUuid?: string }) {
  const { t, formatDate } = useLocale('webhook-management');
  const [previewed, setPreviewed] = useState<string | null>(null);
  const open = activity?.collecting.find((batch) => batch.runUuid === previewed) ?? null;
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
          {webhookUuid && (
            <Button
              variant="ghost"
              size="sm"
              aria-expanded={previewed === batch.runUuid}
              onClick={(event) => {
                keep(event);
                setPreviewed((current) => (current === batch.runUuid ? null : batch.runUuid));
              }}
              onKeyDown={keep}
            >
              {t('activity.viewBatch')}
            </Button>
          )}
        </span>
      ))}
      {activity.runningCount > 0 && <span className="webhook-activity__item">{t('activity.running')}</span>}
      {activity.queuedCount > 0 && <span className="webhook-activity__item">{t('activity.queued', { count: activity.queuedCount })}</span>}
      {webhookUuid && open && <WebhookBatchPreview webhookUuid={webhookUuid} runUuid={open.runUuid} inputCount={open.inputCount} />}
    </div>
  );
}

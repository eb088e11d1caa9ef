import { useEffect, useState, type ReactNode } from 'react';

import { useLocale } from '../../../i18n';
import { webhookDisplayName, type WebhookView } from '../model/webhook';
import { WebhookActivityStrip } from './WebhookActivityStrip';
import { fetchWebhookConversation } from './webhookApi';
import { WEBHOOK_POLL_MS } from './useWebhookList';

export interface WebhookConversationActivityProps {
  webhookUuid: string | null;
  renderHeader: (header: { title: string; isLoading: boolean }) => ReactNode;
}

type Known = { uuid: string; record: WebhookView | null; failed: boolean };

/** The header of an intake's conversation with the intake's live activity, polled every 3 s. */
export function WebhookConversationActivity({ webhookUuid, renderHeader }: WebhookConversationActivityProps) {
  const { t } = useLocale('webhook-management');
  const [known, setKnown] = useState<Known | null>(null);

  useEffect(() => {
    if (!webhookUuid) return;
    let cancelled = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = async () => {
      try {
        const record = await fetchWebhookConversation(webhookUuid, { showErrorToast: false });
        if (!cancelled) setKnown({ uuid: webhookUuid, record, failed: false });
      } catch {
        if (!cancelled) setKnown((previous) => ({ uuid: webhookUuid, record: previous?.uuid === webhookUuid ? previous.record : null, failed: true }));
      } finally {
        if (!cancelled) timer = setTimeout(() => void poll(), WEBHOOK_POLL_MS);
      }
    };
    void poll();
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [webhookUuid]);

  const current = known && known.uuid === webhookUuid ? known : null;
  const record = current?.record ?? null;
  const title = (record && webhookDisplayName(record, t)) || t('detail.sessionTitle');
  const activity = record?.activity ?? null;
  const busy = !!activity && (activity.collecting.length > 0 || activity.runningCount > 0 || activity.queuedCount > 0);
  return (
    <>
      {renderHeader({ title, isLoading: !!webhookUuid && !current })}
      {current?.failed ? (
        <p className="webhook-conversation-activity">{t('activity.unavailable')}</p>
      ) : (
        busy && (
          <div className="webhook-conversation-activity">
            <WebhookActivityStrip activity={activity} {...(webhookUuid ? { webhookUuid } : {})} />
          </div>
        )
      )}
    </>
  );
}

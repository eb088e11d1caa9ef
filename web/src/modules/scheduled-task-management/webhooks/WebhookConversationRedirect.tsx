import { useEffect, useState } from 'react';

import { useLocale } from '../../../i18n';
import { Button, ErrorStateCard, Skeleton } from '../../../ui';
import { fetchWebhookConversation } from './webhookApi';

export interface WebhookRunSession {
  entry: 'webhook-run';
  source: 'webhook';
  sourceType: 'webhook';
  sessionUuid: string;
  webhookUuid: string;
}

export interface WebhookConversationRedirectProps {
  webhookUuid: string;
  onOpenSession: (session: WebhookRunSession) => void;
  onBack: () => void;
}

/** An intake's address: finds its conversation and opens it, or says it cannot. */
export function WebhookConversationRedirect({ webhookUuid, onOpenSession, onBack }: WebhookConversationRedirectProps) {
  const { t } = useLocale('webhook-management');
  const [failedFor, setFailedFor] = useState<string | null>(null);
  useEffect(() => {
    let cancelled = false;
    fetchWebhookConversation(webhookUuid).then(
      (record) => {
        if (cancelled) return;
        if (record.sessionUuid) {
          onOpenSession({ entry: 'webhook-run', source: 'webhook', sourceType: 'webhook', sessionUuid: record.sessionUuid, webhookUuid });
        } else {
          setFailedFor(webhookUuid);
        }
      },
      () => !cancelled && setFailedFor(webhookUuid),
    );
    return () => {
      cancelled = true;
    };
    // Opening is decided once per intake address.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [webhookUuid]);
  if (failedFor !== webhookUuid) return <Skeleton height={120} />;
  return (
    <ErrorStateCard
      title={t('conversation.unavailable')}
      description={t('conversation.unavailableDescription')}
      action={
        <Button variant="ghost" onClick={onBack}>
          {t('conversation.back')}
        </Button>
      }
    />
  );
}

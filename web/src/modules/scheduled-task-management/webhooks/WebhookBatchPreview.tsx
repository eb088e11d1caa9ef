import { useEffect, useState } from 'react';
import { z } from 'zod';

import { getWebhookBatch } from '../../../api';
import { useLocale } from '../../../i18n';

// The service cuts each input to 2,000 characters and sends at most 50; a reply beyond that
// is cut here too, so a runaway batch cannot swamp the card.
const MAX_ITEMS = 50;
const MAX_CHARS = 2_000;

const batchSchema = z.looseObject({
  has_more: z.boolean().catch(false),
  items: z
    .array(z.looseObject({ uuid: z.string().catch(''), content: z.unknown() }).catch({ uuid: '', content: '' }))
    .catch([]),
});

export interface WebhookBatchInputs {
  items: { key: string; content: string }[];
  hasMore: boolean;
}

export function readWebhookBatch(reply: unknown): WebhookBatchInputs {
  const parsed = batchSchema.safeParse(reply);
  if (!parsed.success) return { items: [], hasMore: false };
  const items = parsed.data.items.slice(0, MAX_ITEMS).map((item, index) => {
    const content = typeof item.content === 'string' ? item.content : JSON.stringify(item.content ?? '') ?? '';
    return { key: item.uuid || String(index), content: content.slice(0, MAX_CHARS) };
  });
  return { items, hasMore: parsed.data.has_more || parsed.data.items.length > MAX_ITEMS };
}

type Shown = { key: string } & ({ state: 'ready'; batch: WebhookBatchInputs } | { state: 'failed' });

/** The inputs of a collecting batch, fetched again whenever its count changes; shown as plain text. */
export function WebhookBatchPreview({ webhookUuid, runUuid, inputCount }: { webhookUuid: string; runUuid: string; inputCount: number }) {
  const { t } = useLocale('webhook-management');
  const key = `${webhookUuid}|${runUuid}|${inputCount}`;
  const [shown, setShown] = useState<Shown | null>(null);
  useEffect(() => {
    let cancelled = false;
    getWebhookBatch({ webhook_uuid: webhookUuid, run_uuid: runUuid }, undefined, { showErrorToast: false }).then(
      (reply) => !cancelled && setShown({ key, state: 'ready', batch: readWebhookBatch(reply) }),
      () => !cancelled && setShown({ key, state: 'failed' }),
    );
    return () => {
      cancelled = true;
    };
  }, [key, webhookUuid, runUuid]);
  const current = shown && shown.key.startsWith(`${webhookUuid}|${runUuid}|`) ? shown : null;
  if (!current) return <p className="webhook-batch-preview">{t('activity.loading')}</p>;
  if (current.state === 'failed') return <p className="webhook-batch-preview">{t('activity.unavailable')}</p>;
  return (
    <div className="webhook-batch-preview">
      <ol>
        {current.batch.items.map((item) => (
          <li key={item.key}>{item.content}</li>
        ))}
      </ol>
      {current.batch.hasMore && <p className="webhook-batch-preview__limit">{t('activity.previewLimit')}</p>}
    </div>
  );
}

import { useState } from 'react';

import { useLocale } from '../../../i18n';
import { Button, Modal, toast, useCopyToClipboard } from '../../../ui';
import { formatAggregationWindow, webhookDisplayName, type WebhookView } from '../model/webhook';
import { maskWebhookUrl } from './webhookApi';

interface WebhookUrlDialogProps {
  webhook: WebhookView | null;
  onClose: () => void;
  onOpenIntake: (webhook: WebhookView) => void;
}

/** A custom intake's URL, its token hidden until asked for; only the copy button copies it. */
export function WebhookUrlDialog({ webhook, onClose, onOpenIntake }: WebhookUrlDialogProps) {
  const { t } = useLocale('webhook-management');
  const copy = useCopyToClipboard();
  const [shown, setShown] = useState(false);
  const close = () => {
    setShown(false);
    onClose();
  };
  const url = webhook?.url ?? '';
  return (
    <Modal open={webhook !== null} title={t('webhookUrl.title')} closeLabel={t('actions.closeUrlModal')} onClose={close} className="webhook-url-dialog">
      {webhook && (
        <div className="webhook-url-dialog__body">
          <p className="webhook-url-dialog__hint" role="note">
            {t('webhookUrl.securityHint')}
          </p>
          <div className="webhook-url-dialog__url">
            <span className="webhook-url-dialog__label">{t('columns.webhookUrl')}</span>
            <code className="webhook-url-dialog__value" data-testid="webhook-url">
              {shown ? url : maskWebhookUrl(url)}
            </code>
            <Button variant="ghost" size="sm" aria-pressed={shown} onClick={() => setShown((value) => !value)}>
              {shown ? t('actions.hideToken') : t('actions.showToken')}
            </Button>
          </div>
          <dl className="webhook-url-dialog__summary">
            <dt>{t('summary.name')}</dt>
            <dd>{webhookDisplayName(webhook, t) || webhook.webhookUuid}</dd>
            <dt>{t('summary.aggregationWindow')}</dt>
            <dd>{formatAggregationWindow(webhook.aggregationWindowSeconds, t)}</dd>
            <dt>{t('summary.deliveryTitle')}</dt>
            <dd>{webhook.deliveryEnabled ? t('summary.deliveryEnabled') : t('summary.deliveryDisabled')}</dd>
          </dl>
          <div className="webhook-url-dialog__actions">
            <Button
              variant="secondary"
              onClick={() => {
                close();
                onOpenIntake(webhook);
              }}
            >
              {t('actions.viewIntakeDetail')}
            </Button>
            <Button
              onClick={() =>
                void copy(url).then((copied) => (copied ? toast.success(t('toasts.urlCopied')) : toast.error(t('toasts.copyFailed'))))
              }
            >
              {t('actions.copyUrl')}
            </Button>
          </div>
        </div>
      )}
    </Modal>
  );
}

import { useEffect, useRef, useState } from 'react';

import { useLocale } from '../../../i18n';
import { usePermissions } from '../../../permissions/usePermissions';
import { useSessionStore } from '../../../session/sessionStore';
import { Button, Glyph, LoadingSpinner, toast } from '../../../ui';
import { cancelQueuedWebhookBatches } from './webhookApi';

export interface WebhookQueuedCancelGuardProps {
  webhookUuid: string;
  onCancelled: () => void;
}

/** Cancels an intake's waiting batches; only workspace administrators see it. */
export function WebhookQueuedCancelGuard({ webhookUuid, onCancelled }: WebhookQueuedCancelGuardProps) {
  const permissions = usePermissions();
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid) ?? '';
  const accountUuid = permissions.context.accountUuid ?? '';
  if (!permissions.isWorkspaceAdmin()) return null;
  return <CancelButton key={`${workspaceUuid}|${accountUuid}|${webhookUuid}`} webhookUuid={webhookUuid} onCancelled={onCancelled} />;
}

function CancelButton({ webhookUuid, onCancelled }: WebhookQueuedCancelGuardProps) {
  const { t } = useLocale('webhook-management');
  const [busy, setBusy] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const cancel = async () => {
    if (busy) return;
    setBusy(true);
    try {
      await cancelQueuedWebhookBatches(webhookUuid);
      if (mounted.current) onCancelled();
    } catch {
      if (mounted.current) toast.error(t('activity.cancelQueuedFailed'));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };
  return (
    <Button
      variant="ghost"
      size="sm"
      className="webhook-queue-cancel-action"
      aria-label={busy ? t('activity.canceling') : t('activity.cancelQueued')}
      disabled={busy}
      onClick={() => void cancel()}
    >
      {busy ? <LoadingSpinner size="sm" /> : <Glyph name="Close" />}
      {busy ? t('activity.canceling') : t('activity.cancel')}
    </Button>
  );
}

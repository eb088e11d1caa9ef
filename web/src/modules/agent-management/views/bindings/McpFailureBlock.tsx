import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button } from '../../../../ui';
import { installationErrorKey, toolCountOf } from '../../model/bindings/installationTone';
import type { ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { revisionMismatchKeys } from '../../model/bindings/runtimeStatusText';

export interface McpFailureBlockProps {
  installation: ResourceInstallation;
  canManage: boolean;
  toolsServed: boolean;
  onRetry: () => void;
  onViewTools: () => void;
}

/** Why a tool server failed, what still works, and the way to try again. */
export function McpFailureBlock({ installation, canManage, toolsServed, onRetry, onViewTools }: McpFailureBlockProps) {
  const { t, formatDate } = useLocale('agents', { keyPrefix: 'bindings' });
  const [detailsOpen, setDetailsOpen] = useState(false);
  const mismatch = revisionMismatchKeys(installation);
  const title = mismatch ? t(mismatch.title) : toolsServed ? t('mcp.failure.updateFailedTitle') : t('mcp.failure.startFailedTitle');
  const description = mismatch
    ? t(mismatch.description)
    : toolsServed
      ? t('mcp.failure.updateFailedDescription', { count: toolCountOf(installation) })
      : t('mcp.failure.startFailedDescription');
  const reason = installation.safeMessage ?? (installation.errorCode ? t(installationErrorKey(installation)) : null);
  const checked = installation.lastCheckedAt && !Number.isNaN(Date.parse(installation.lastCheckedAt)) ? installation.lastCheckedAt : null;
  const hasDetails = installation.errorCode !== null || installation.diagnosticId !== null;
  return (
    <div className="agent-bindings__failure" role="alert">
      <strong>{title}</strong>
      <p>{description}</p>
      {reason && !mismatch && <p className="agent-bindings__failure-reason">{reason}</p>}
      {checked && <p className="agent-bindings__note">{t('mcp.failure.checkedAt', { time: formatDate(checked, { dateStyle: 'medium', timeStyle: 'short' }) })}</p>}
      {hasDetails && (
        <div>
          <button type="button" className="agent-bindings__link-button" aria-expanded={detailsOpen} onClick={() => setDetailsOpen((open) => !open)}>
            {t('mcp.failure.troubleshooting')}
          </button>
          {detailsOpen && (
            <dl className="agent-bindings__details">
              {installation.errorCode && (
                <>
                  <dt>{t('mcp.failure.errorCode')}</dt>
                  <dd>
                    <code>{installation.errorCode}</code>
                  </dd>
                </>
              )}
              {installation.diagnosticId && (
                <>
                  <dt>{t('mcp.failure.diagnosticId')}</dt>
                  <dd>
                    <code>{installation.diagnosticId}</code>
                  </dd>
                </>
              )}
            </dl>
          )}
        </div>
      )}
      <div className="agent-bindings__failure-actions">
        {canManage && (
          <Button size="sm" variant="secondary" onClick={onRetry}>
            {installation.desiredState === 'disabled' ? t('mcp.failure.retryUninstall') : t('mcp.failure.retry')}
          </Button>
        )}
        {toolsServed && (
          <Button size="sm" variant="ghost" onClick={onViewTools}>
            {t('mcp.failure.viewTools')}
          </Button>
        )}
      </div>
    </div>
  );
}

import { useEffect } from 'react';

import { useLocale } from '../../../../i18n';
import { Button } from '../../../../ui';
import { useAgentAutoUpdate } from '../runtime/useAgentAutoUpdate';

/** Asks the service again for an upgrade choice it did not confirm; done once it holds the choice. */
export function AutoUpdateConfirmRow({ agentUuid, workspaceUuid, enabled, onConfirmed }: { agentUuid: string; workspaceUuid: string; enabled: boolean; onConfirmed: () => void }) {
  const { t } = useLocale('agents');
  const { config, error, activity, request } = useAgentAutoUpdate(agentUuid, workspaceUuid, false, false);
  const confirmed = activity === null && error === null && config !== null && config.revision > 0 && config.enabled === enabled;
  useEffect(() => {
    if (confirmed) onConfirmed();
  }, [confirmed, onConfirmed]);
  const status =
    error === 'load'
      ? t('creator.moreSettings.autoUpdateReadFailed')
      : error === 'save'
        ? t('workspace.runtime.autoUpdate.saveFailed')
        : activity === 'save'
          ? t('workspace.runtime.autoUpdate.saving')
          : activity === 'load' || !config
            ? t('workspace.runtime.autoUpdate.loading')
            : null;
  return (
    <div className="agent-runtime-status__row agent-create-install__confirm-row">
      <div className="agent-runtime-status__row-text">
        <p className="agent-runtime-status__row-title">{t('creator.moreSettings.autoUpdate')}</p>
        {status && (
          <p className="agent-runtime-status__hint" role={error ? 'alert' : undefined}>
            {status}
          </p>
        )}
      </div>
      <Button variant="ghost" size="sm" disabled={activity !== null} onClick={() => (error === 'load' ? request() : request(enabled))}>
        {t('workspace.runtime.retry')}
      </Button>
    </div>
  );
}

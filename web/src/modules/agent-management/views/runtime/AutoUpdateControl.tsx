import { useId } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Switch, Tooltip } from '../../../../ui';
import { autoUpdateShownValue, autoUpdateStatusKey } from '../../model/runtime/agentAutoUpdate';
import { useAgentAutoUpdate } from './useAgentAutoUpdate';

export interface AutoUpdateControlProps {
  agentUuid: string;
  workspaceUuid: string;
  readOnlyReason: string | null;
  containerRuntime: boolean;
  runtimeOnline: boolean;
}

/** "Automatic upgrades": the saved choice, what the runtime applied, and what it waits for. */
export function AutoUpdateControl({ agentUuid, workspaceUuid, readOnlyReason, containerRuntime, runtimeOnline }: AutoUpdateControlProps) {
  const { t } = useLocale('agents');
  const statusId = useId();
  const hook = useAgentAutoUpdate(agentUuid, workspaceUuid, !containerRuntime, runtimeOnline);
  const { config, error, activity } = hook;
  const saving = activity === 'save';
  const key = autoUpdateStatusKey({ error, saving, config, container: containerRuntime });
  const shown = autoUpdateShownValue(config, containerRuntime);
  const busy = activity !== null;
  const disabled = !config || error !== null || activity === 'load' || readOnlyReason !== null;
  const retry = () => {
    if (error === 'load') hook.request();
    else if (error === 'save' && hook.saveTarget !== null) hook.request(hook.saveTarget);
    else if (config?.enabled !== null && config?.enabled !== undefined) hook.request(config.enabled);
    else hook.request();
  };
  const control = (
    <Switch
      size="sm"
      checked={shown}
      label={t('workspace.runtime.autoUpdate.title')}
      aria-describedby={statusId}
      disabled={disabled}
      blocked={saving}
      {...(shown === null ? { initialLabels: { off: t('workspace.runtime.autoUpdate.off'), on: t('workspace.runtime.autoUpdate.on') }, title: t('workspace.runtime.autoUpdate.firstChoice') } : {})}
      onCheckedChange={(target) => hook.request(target)}
    />
  );
  return (
    <div className="agent-runtime-status__row">
      <div className="agent-runtime-status__row-text">
        <p className="agent-runtime-status__row-title">{t('workspace.runtime.autoUpdate.title')}</p>
        <p id={statusId} className="agent-runtime-status__row-status" role="status" aria-live="polite">
          {t(`workspace.runtime.autoUpdate.${key}`)}
        </p>
        <p className="agent-runtime-status__hint">{t('workspace.runtime.autoUpdate.manualAvailable')}</p>
        {hook.refreshFailed && !busy && !error && <p className="agent-runtime-status__hint">{t('workspace.runtime.autoUpdate.refreshFailed')}</p>}
        {key === 'unsupported' && config?.enabled === true && <p className="agent-runtime-status__hint">{t('workspace.runtime.autoUpdate.unsupportedHint')}</p>}
      </div>
      <div className="agent-runtime-status__row-actions">
        {(error !== null || key === 'failed') && (
          <Button variant="ghost" size="sm" disabled={busy || readOnlyReason !== null} onClick={retry}>
            {t('workspace.runtime.retry')}
          </Button>
        )}
        {readOnlyReason ? (
          <Tooltip content={readOnlyReason}>
            <span tabIndex={0}>{control}</span>
          </Tooltip>
        ) : (
          control
        )}
      </div>
    </div>
  );
}

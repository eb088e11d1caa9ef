import { useId } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Switch, Tooltip, cx, toast } from '../../../../ui';
import { AgentSelfObservabilityRateLimitError, selfObservabilityStatus } from '../../model/runtime/agentSelfObservability';
import { useAgentSelfObservability } from './useAgentSelfObservability';

/** "Self-observability collection": the switch, its convergence and its cooldown. */
/** `showStatus` false keeps the status line for assistive technology only (the wizard's install step). */
export function SelfObservabilityControl({
  agentUuid,
  disabled,
  disabledReason,
  showStatus = true,
}: {
  agentUuid: string;
  disabled: boolean;
  disabledReason: string | null;
  showStatus?: boolean;
}) {
  const { t } = useLocale('agents');
  const statusId = useId();
  const hook = useAgentSelfObservability(agentUuid);
  const status = selfObservabilityStatus({
    initialLoading: hook.isInitialLoading,
    cooldownSeconds: hook.cooldownSeconds,
    hasLoadError: hook.hasLoadError,
    hasRefreshError: hook.hasRefreshError,
    record: hook.config,
    compact: true,
  });
  const change = async (enabled: boolean) => {
    try {
      const next = await hook.setEnabled(enabled);
      if (!next) return;
      const confirmed = next.state === 'applied' && next.appliedEnabled === enabled;
      toast.success(t(`workspace.runtime.collection.${confirmed ? (enabled ? 'toastEnabled' : 'toastDisabled') : enabled ? 'toastSavedOn' : 'toastSavedOff'}`));
    } catch (error) {
      if (!(error instanceof AgentSelfObservabilityRateLimitError)) toast.error(t('workspace.runtime.collection.toastFailed'));
    }
  };
  const control = (
    <Switch
      size="sm"
      checked={hook.config?.enabled ?? false}
      label={t('workspace.runtime.collection.title')}
      aria-describedby={statusId}
      disabled={disabled || hook.isSwitchDisabled}
      onCheckedChange={(enabled) => void change(enabled)}
    />
  );
  return (
    <div className="agent-runtime-status__row">
      <div className="agent-runtime-status__row-text">
        <p className="agent-runtime-status__row-title">{t('workspace.runtime.collection.title')}</p>
        <p className="agent-runtime-status__hint">{t('workspace.runtime.collection.description')}</p>
        <p id={statusId} role="status" aria-live="polite" aria-busy={status.busy || undefined} className={cx('agent-runtime-status__row-status', `agent-runtime-status__tone--${status.tone}`, !showStatus && 'visually-hidden')}>
          {t(`workspace.runtime.collection.${status.key}`, { seconds: status.seconds ?? 0 })}
        </p>
      </div>
      <div className="agent-runtime-status__row-actions">
        {(hook.hasLoadError || hook.hasRefreshError) && (
          <Button variant="ghost" size="sm" onClick={() => void hook.refresh()}>
            {t('workspace.runtime.reload')}
          </Button>
        )}
        {disabledReason ? (
          <Tooltip content={disabledReason}>
            <span tabIndex={0}>{control}</span>
          </Tooltip>
        ) : (
          control
        )}
      </div>
    </div>
  );
}

import { useLocale } from '../../../../i18n';
import { Button, cx, LoadingSpinner, Tooltip } from '../../../../ui';
import { installationTone } from '../../model/bindings/installationTone';
import type { ResourceInstallation } from '../../model/bindings/resourceInstallation';
import { runtimeStatusText } from '../../model/bindings/runtimeStatusText';

export interface RuntimeStatusDotProps {
  name: string;
  installation: ResourceInstallation | null;
  bound: boolean;
  mutating: boolean;
  canManage: boolean;
  onResolveBlocker: () => void;
  onRetry: () => void;
}

/** The runtime state of one bound resource: a dot, a spinner or the one action that helps. */
export function RuntimeStatusDot({ name, installation, bound, mutating, canManage, onResolveBlocker, onRetry }: RuntimeStatusDotProps) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  const text = runtimeStatusText(installation, bound);
  const label = mutating ? t('workspace.resourceRuntime.status.submitting') : t(text.labelKey);
  const description = mutating ? t('workspace.resourceRuntime.status.submittingDescription') : text.descriptionKey ? t(text.descriptionKey) : null;
  const tone = installation ? installationTone(installation) : null;
  const blocked = installation?.reportState === 'disabled_by_agent_config' || installation?.reportState === 'upgrade_pending';
  const uninstall = installation?.desiredState === 'disabled';
  const statusLabel = t('workspace.resourceRuntime.status.statusOf', { name, status: label });

  let trigger;
  if (mutating || (!blocked && (tone?.isPending || (!installation && bound)))) {
    trigger = (
      <span className="agent-workspace-page__runtime-status-trigger" role="status" aria-label={statusLabel} tabIndex={0}>
        <LoadingSpinner size="sm" />
      </span>
    );
  } else if (blocked && canManage) {
    trigger = (
      <Button className="agent-workspace-page__runtime-status-trigger" size="sm" variant="ghost" aria-label={`${t('workspace.resourceRuntime.status.viewResolution')}: ${statusLabel}`} onClick={onResolveBlocker}>
        {t('workspace.resourceRuntime.status.viewResolution')}
      </Button>
    );
  } else if (tone?.tone === 'failed' && canManage) {
    const action = t(uninstall ? 'workspace.resourceRuntime.status.retryUninstall' : 'workspace.resourceRuntime.status.reinstall');
    trigger = (
      <Button className="agent-workspace-page__runtime-status-trigger" size="sm" variant="ghost" aria-label={`${action}: ${statusLabel}`} onClick={onRetry}>
        {action}
      </Button>
    );
  } else {
    trigger = (
      <span className="agent-workspace-page__runtime-status-trigger" role="img" aria-label={statusLabel} tabIndex={0}>
        <span className={cx('agent-bindings__dot', `agent-bindings__dot--${text.tone}`)} />
      </span>
    );
  }
  return (
    <Tooltip
      content={
        <span className="agent-bindings__status-tip">
          <strong>{label}</strong>
          {description && <span>{description}</span>}
          {!mutating && text.errorKey && <span>{t(text.errorKey)}</span>}
        </span>
      }
    >
      {trigger}
    </Tooltip>
  );
}

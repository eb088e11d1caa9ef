import { isApiMockEnabled } from '../../../../api';
import { useLocale } from '../../../../i18n';
import { useSessionStore } from '../../../../session/sessionStore';
import { Badge, Button, Skeleton, Tooltip } from '../../../../ui';
import type { AgentDetail } from '../../model/agentDraft';
import { displayOs, runtimePresence } from '../../model/runtime/agentRuntime';
import { useAgentDocLink } from '../useAgentDocLink';
import { ModelAccessSettings } from '../install/ModelAccessSettings';
import { AutoUpdateControl } from './AutoUpdateControl';
import { SelfObservabilityControl } from './SelfObservabilityControl';
import { useAgentRuntime } from './useAgentRuntime';
import './agentRuntime.css';

export interface AgentRuntimeStatusProps {
  detail: AgentDetail;
  status: string;
  hasManagementPermission: boolean;
  readOnlyReason: string | null;
  autoUpdateReadOnlyReason?: string | null;
}

/** "Runtime status" of a self-hosted agent: where it runs, its version and its runtime settings. */
export function AgentRuntimeStatus(props: AgentRuntimeStatusProps) {
  const { t } = useLocale('agents');
  const currentWorkspace = useSessionStore((store) => store.currentWorkspaceUuid);
  if (!props.detail.workspaceUuid || currentWorkspace !== props.detail.workspaceUuid) {
    return (
      <section className="agent-runtime-status" aria-busy="true" aria-label={t('workspace.runtime.loadingLabel')}>
        <Skeleton height={160} />
      </section>
    );
  }
  return <RuntimeCard key={`${props.detail.workspaceUuid}:${props.detail.agentUuid}`} {...props} />;
}

function Field({ label, value }: { label: string; value: string | null }) {
  const { t } = useLocale('agents');
  return (
    <div className="agent-runtime-status__field">
      <dt>{label}</dt>
      <dd>{value ?? t('workspace.runtime.notReported')}</dd>
    </div>
  );
}

// In mock mode the environment and versions are illustrative; collection and installation stay real.
const SAMPLE_RUNTIME = {
  environment: { kind: 'host' as const, hostname: 'sample-host-01', ip: '192.0.2.10', os: 'Linux Ubuntu 24.04', containerName: null, containerId: null },
  hasConnected: true,
  currentVersion: '1.9.0',
  latestVersion: '1.9.0',
  lastReportedAt: null,
};

function RuntimeCard({ detail, status, hasManagementPermission, readOnlyReason, autoUpdateReadOnlyReason = readOnlyReason }: AgentRuntimeStatusProps) {
  const { t } = useLocale('agents');
  const runtime = useAgentRuntime(detail.agentUuid, detail.workspaceUuid, detail.runtimeSnapshot);
  const containerGuide = useAgentDocLink('agentContainerInstallGuide');
  const sample = isApiMockEnabled();
  const snapshot = sample ? SAMPLE_RUNTIME : (runtime.snapshot ?? detail.runtimeSnapshot);
  const presence = runtimePresence(status, snapshot);
  const { environment } = snapshot;
  const container = environment.kind === 'container';
  const kindLabel = t(`workspace.runtime.kind.${environment.kind}`);

  let body;
  if (!sample && !runtime.snapshot && !runtime.failed) body = <Skeleton height={72} />;
  else if (presence === 'pending') body = <p className="agent-runtime-status__hint">{t('workspace.runtime.pending')}</p>;
  else
    body = (
      <dl className="agent-runtime-status__fields" data-hq-privacy="mask">
        {container ? (
          <>
            <Field label={t('workspace.runtime.containerName')} value={environment.containerName} />
            <Field label={t('workspace.runtime.containerId')} value={environment.containerId} />
            <Field label={t('workspace.runtime.containerIp')} value={environment.ip} />
          </>
        ) : (
          <>
            <Field label={t('workspace.runtime.hostname')} value={environment.hostname} />
            <Field label={t('workspace.runtime.hostIp')} value={environment.ip} />
            <Field label={t('workspace.runtime.os')} value={displayOs(environment.os)} />
          </>
        )}
      </dl>
    );

  return (
    <section className="agent-runtime-status" aria-labelledby="agent-runtime-title">
      <header>
        <h3 id="agent-runtime-title" className="agent-runtime-status__title">
          {t('workspace.runtime.title')}
        </h3>
        <p className="agent-runtime-status__hint">{t('workspace.runtime.description')}</p>
        {sample && (
          <Tooltip content={t('workspace.runtime.sampleTip')}>
            <span tabIndex={0}>
              <Badge tone="warning">{t('workspace.runtime.sample')}</Badge>
            </span>
          </Tooltip>
        )}
      </header>
      <div className="agent-runtime-status__block">
        <div className="agent-runtime-status__block-head">
          <h4>{t('workspace.runtime.environment')}</h4>
          {presence !== 'pending' && <Badge>{kindLabel}</Badge>}
          {presence === 'offline' && <span className="agent-runtime-status__hint">{t('workspace.runtime.lastReported')}</span>}
        </div>
        {body}
      </div>
      <div className="agent-runtime-status__block">
        <h4>{t('workspace.runtime.version')}</h4>
        <dl className="agent-runtime-status__fields">
          <div className="agent-runtime-status__field">
            <dt>{t('workspace.runtime.currentVersion')}</dt>
            <dd>
              {snapshot.currentVersion ?? t('workspace.runtime.notReported')}
              {snapshot.currentVersion === 'dev' && <Badge tone="warning">{t('workspace.runtime.devBuild')}</Badge>}
            </dd>
          </div>
          <div className="agent-runtime-status__field">
            <dt>{t('workspace.runtime.latestVersion')}</dt>
            <dd>{snapshot.latestVersion ?? t('workspace.runtime.notAvailableYet')}</dd>
          </div>
        </dl>
        {container && containerGuide && (
          <Tooltip content={t('workspace.runtime.containerUpgradeTip')}>
            <a className="agent-runtime-status__link" href={containerGuide} target="_blank" rel="noreferrer noopener">
              {t('workspace.runtime.containerUpgradeGuide')}
            </a>
          </Tooltip>
        )}
      </div>
      {runtime.failed && (
        <div className="agent-runtime-status__error" role="alert">
          <p>{t(runtime.snapshot ? 'workspace.runtime.syncFailed' : 'workspace.runtime.loadFailed')}</p>
          <Button variant="secondary" size="sm" disabled={runtime.reading} onClick={() => void runtime.read()}>
            {t('workspace.runtime.reload')}
          </Button>
        </div>
      )}
      {hasManagementPermission ? (
        <>
          <SelfObservabilityControl agentUuid={detail.agentUuid} disabled={readOnlyReason !== null} disabledReason={readOnlyReason} />
          <AutoUpdateControl
            agentUuid={detail.agentUuid}
            workspaceUuid={detail.workspaceUuid}
            readOnlyReason={autoUpdateReadOnlyReason}
            containerRuntime={container}
            runtimeOnline={presence === 'online'}
          />
        </>
      ) : (
        <div className="agent-runtime-status__row">
          <div className="agent-runtime-status__row-text">
            <p className="agent-runtime-status__row-title">{t('workspace.runtime.collection.title')}</p>
            <p className="agent-runtime-status__hint">{t('workspace.runtime.collection.managersOnly')}</p>
          </div>
        </div>
      )}
      {hasManagementPermission ? (
        <ModelAccessSettings agentUuid={detail.agentUuid} workspaceUuid={detail.workspaceUuid} disabled={readOnlyReason !== null} />
      ) : (
        <div className="agent-runtime-status__row">
          <div className="agent-runtime-status__row-text">
            <p className="agent-runtime-status__row-title">{t('workspace.runtime.modelAccess')}</p>
            <p className="agent-runtime-status__hint">{t('workspace.runtime.modelAccessManagersOnly')}</p>
          </div>
        </div>
      )}
    </section>
  );
}

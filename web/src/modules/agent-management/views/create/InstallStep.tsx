import { useCallback, useState } from 'react';
import { Link } from 'react-router';

import { useLocale } from '../../../../i18n';
import { useSessionStore } from '../../../../session/sessionStore';
import { Badge, Button, SegmentedTabs, Skeleton, Tooltip, toast, useCopyToClipboard } from '../../../../ui';
import { loadInstallCommands } from '../../api';
import { avatarFromDraft } from '../../model/agentAvatar';
import { unconfirmedNotice, type CreatedAgent, type WizardForm } from '../../model/wizard/wizardRules';
import { AgentAvatarView } from '../AgentAvatarView';
import { SelfObservabilityControl } from '../runtime/SelfObservabilityControl';
import { useAgentDocLink } from '../useAgentDocLink';
import { useKeyedRequest } from '../useKeyedRequest';
import { AutoUpdateConfirmRow } from './AutoUpdateConfirmRow';

type Method = 'host' | 'container';

/** After creation: the command that installs the new agent's runtime, or what still needs confirming. */
export function InstallStep({ created, form, onConfirmed }: { created: CreatedAgent; form: WizardForm; onConfirmed: (next: CreatedAgent) => void }) {
  const { t } = useLocale('agents');
  const workspace = useSessionStore((store) => store.currentWorkspaceUuid);
  const [method, setMethod] = useState<Method>('host');
  const [reload, setReload] = useState(0);
  const [revealed, setRevealed] = useState(false);
  const copy = useCopyToClipboard();
  const containerGuide = useAgentDocLink('agentContainerInstallGuide');
  const unconfirmed = unconfirmedNotice(created);
  // Only the latest load for the workspace the agent was created in applies.
  const loadKey = unconfirmed === null && workspace === created.workspaceUuid ? `${created.workspaceUuid}:${created.agentUuid}:${reload}` : null;
  const request = useKeyedRequest(loadKey, () => loadInstallCommands(created.agentUuid));
  const notice = unconfirmed ?? (request.failed ? 'load' : null);
  const commands = request.value;
  const command = commands && !notice ? commands.commands[method] : '';
  const confirmUpgrade = useCallback(() => onConfirmed({ ...created, unconfirmedAutoUpdate: null }), [created, onConfirmed]);

  const onCopy = async () => {
    if (await copy(command)) toast.success(t('creator.install.copied'));
    else toast.error(t('creator.install.copyFailed'));
  };

  let body;
  if (request.loading) {
    body = (
      <div className="agent-create-install__loading" aria-busy="true">
        <p className="agent-runtime-status__row-title">{t('creator.install.generatingTitle')}</p>
        <p className="agent-create__hint">{t('creator.install.generatingText')}</p>
        <Skeleton height={14} />
        <Skeleton height={14} />
      </div>
    );
  } else if (notice) {
    body = (
      <div className="agent-create-install__notice" role="alert">
        <p className="agent-runtime-status__row-title">{t(notice === 'load' ? 'creator.install.loadFailedTitle' : 'creator.install.needsConfirmTitle')}</p>
        <p className="agent-create__hint">{t(notice === 'load' ? 'creator.install.loadFailedText' : `creator.unconfirmed.${notice}`)}</p>
        {created.unconfirmedAutoUpdate !== null && (
          <AutoUpdateConfirmRow agentUuid={created.agentUuid} workspaceUuid={created.workspaceUuid} enabled={created.unconfirmedAutoUpdate} onConfirmed={confirmUpgrade} />
        )}
      </div>
    );
  } else if (command && commands) {
    body = (
      <div className="agent-install-guide__command" data-hq-privacy="mask">
        <pre>
          <code>{revealed ? command : commands.maskedCommands[method]}</code>
        </pre>
        <Button variant="ghost" size="sm" aria-pressed={revealed} onClick={() => setRevealed((open) => !open)}>
          {t(revealed ? 'creator.install.hideKey' : 'creator.install.showKey')}
        </Button>
      </div>
    );
  } else {
    body = <p className="agent-create__hint">{t('creator.install.unavailable')}</p>;
  }

  const showReload = notice !== null && notice !== 'autoUpdateOn' && notice !== 'autoUpdateOff';
  return (
    <section className="agent-create-install">
      <div className="agent-create-card agent-create-summary">
        <AgentAvatarView avatar={avatarFromDraft(form.draft)} label="" size="lg" />
        <div>
          <h2 className="agent-create-summary__name">
            {form.name.trim()}{' '}
            <Tooltip content={t('creator.deployment.selfHosted.title')}>
              <Badge tone="accent" tabIndex={0}>
                {t('creator.install.badge')}
              </Badge>
            </Tooltip>
          </h2>
          <p className="agent-create__hint">{t('creator.install.createdText')}</p>
        </div>
      </div>
      <div className="agent-create-card">
        <h3>{t('creator.install.title')}</h3>
        <SegmentedTabs
          ariaLabel={t('creator.install.title')}
          value={method}
          onValueChange={(next) => setMethod(next === 'container' ? 'container' : 'host')}
          items={[
            { key: 'host', label: t('creator.install.methods.host') },
            { key: 'container', label: t('creator.install.methods.container') },
          ]}
        />
        <SelfObservabilityControl agentUuid={created.agentUuid} disabled={false} disabledReason={null} showStatus={false} />
        <div className="agent-create-install__panel">
          <div className="agent-install-guide__head">
            <p>{method === 'host' ? t('creator.install.hostTitle') : `1. ${t('creator.install.containerTitle')}`}</p>
            <div className="agent-install-guide__command-actions">
              {showReload && (
                <Button variant="secondary" size="sm" disabled={notice !== 'load' || request.loading} onClick={() => setReload((count) => count + 1)}>
                  {request.loading ? t('creator.install.loading') : t('creator.install.reload')}
                </Button>
              )}
              <Button variant="secondary" size="sm" disabled={!command || request.loading || notice !== null} onClick={() => void onCopy()}>
                <span className="pnh-iconfont-copy" aria-hidden="true" />
                {t('creator.install.copy')}
              </Button>
            </div>
          </div>
          {body}
          {method === 'container' ? (
            <div className="agent-install-guide__head">
              <div>
                <p>{`2. ${t('creator.install.containerDeployTitle')}`}</p>
                <p className="agent-create__hint">{t('creator.install.containerDeployText')}</p>
              </div>
              {containerGuide && (
                <a className="agent-runtime-status__link" href={containerGuide} target="_blank" rel="noreferrer noopener">
                  {t('creator.install.containerGuide')}
                </a>
              )}
            </div>
          ) : (
            <p className="agent-create__hint">{t('creator.install.hostHint')}</p>
          )}
        </div>
      </div>
      <div className="agent-create__footer">
        <p className="agent-create__hint">{t('creator.install.footer')}</p>
        <Button asChild>
          <Link to="/agents">{t('creator.install.done')}</Link>
        </Button>
      </div>
    </section>
  );
}

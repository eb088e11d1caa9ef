import { useState } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, SegmentedTabs, Skeleton, useCopyToClipboard } from '../../../../ui';
import { loadInstallCommands } from '../../api';
import { useAgentDocLink } from '../useAgentDocLink';
import { useKeyedRequest } from '../useKeyedRequest';

const COPY_FEEDBACK_MS = 1500;
type Method = 'host' | 'container';

/**
 * The command that installs this agent's runtime. The API key inside stays masked on screen
 * until revealed; copying always gives the full command.
 */
export function AgentInstallGuide({ agentUuid, reloadKey = 0, inDialog = false }: { agentUuid: string; reloadKey?: number; inDialog?: boolean }) {
  const { t } = useLocale('agents');
  const [method, setMethod] = useState<Method>('host');
  const [reload, setReload] = useState(0);
  const [revealed, setRevealed] = useState(false);
  const [copyState, setCopyState] = useState<'idle' | 'copied' | 'failed'>('idle');
  const copy = useCopyToClipboard();
  const containerGuide = useAgentDocLink('agentContainerInstallGuide');
  const request = useKeyedRequest(`${agentUuid}:${reloadKey}:${reload}`, () => loadInstallCommands(agentUuid));
  const commands = request.value;
  const command = commands ? commands.commands[method] : '';

  const onCopy = async () => {
    setCopyState((await copy(command)) ? 'copied' : 'failed');
    setTimeout(() => setCopyState('idle'), COPY_FEEDBACK_MS);
  };

  let body;
  if (request.loading) body = <div aria-busy="true">{[0, 1, 2].map((i) => <Skeleton key={i} height={14} />)}</div>;
  else if (request.failed)
    body = (
      <div role="alert" className="agent-install-guide__failure">
        <p className="agent-runtime-status__row-title">{t('workspace.install.failedTitle')}</p>
        <p className="agent-runtime-status__hint">{t('workspace.install.failedDescription')}</p>
      </div>
    );
  else if (!command) body = <p className="agent-runtime-status__hint">{t('workspace.install.unavailable')}</p>;
  else
    body = (
      <div className="agent-install-guide__command" data-hq-privacy="mask">
        <pre>
          <code>{revealed ? command : (commands?.maskedCommands[method] ?? '')}</code>
        </pre>
        <div className="agent-install-guide__command-actions">
          <Button variant="ghost" size="sm" onClick={() => setRevealed((open) => !open)} aria-pressed={revealed}>
            {t(revealed ? 'workspace.install.hideKey' : 'workspace.install.showKey')}
          </Button>
          <Button variant="secondary" size="sm" onClick={() => void onCopy()}>
            <span className="pnh-iconfont-copy" aria-hidden="true" />
            {copyState === 'idle' ? t('workspace.install.copy') : t(copyState === 'copied' ? 'workspace.install.copied' : 'workspace.install.copyFailed')}
          </Button>
        </div>
      </div>
    );

  return (
    // The page's own block is the anchor of the "View installation guide" links; a dialog's copy is not.
    <section {...(inDialog ? {} : { id: 'agent-runtime-install-guide' })} className="agent-install-guide" aria-label={t('workspace.install.title')}>
      <h4>{t('workspace.install.title')}</h4>
      <p className="agent-runtime-status__hint">{t('workspace.install.intro')}</p>
      <SegmentedTabs
        ariaLabel={t('workspace.install.methodLabel')}
        value={method}
        onValueChange={(next) => {
          setMethod(next === 'container' ? 'container' : 'host');
          setCopyState('idle');
        }}
        items={[
          { key: 'host', label: t('workspace.install.host') },
          { key: 'container', label: t('workspace.install.container') },
        ]}
      />
      <div className="agent-install-guide__head">
        <p>{method === 'host' ? t('workspace.install.hostStep') : `1. ${t('workspace.install.containerStep')}`}</p>
        {request.failed && (
          <Button variant="secondary" size="sm" disabled={request.loading} onClick={() => setReload((count) => count + 1)}>
            {request.loading ? t('workspace.install.loading') : t('workspace.install.reload')}
          </Button>
        )}
      </div>
      {body}
      {method === 'container' && (
        <div className="agent-install-guide__head">
          <p>{`2. ${t('workspace.install.containerDeploy')}`}</p>
          {containerGuide && (
            <a className="agent-runtime-status__link" href={containerGuide} target="_blank" rel="noreferrer noopener">
              {t('workspace.install.viewDocs')}
            </a>
          )}
        </div>
      )}
    </section>
  );
}

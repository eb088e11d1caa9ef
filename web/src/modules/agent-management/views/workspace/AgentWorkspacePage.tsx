import { useMemo } from 'react';
import { Link, useParams } from 'react-router';

import { useRouteTitle } from '../../../../app/shell/useRouteTitles';
import { useLocale } from '../../../../i18n';
import { Button, ErrorStateCard } from '../../../../ui';
import { usePageShell } from '../usePageShell';
import { AgentWorkspace } from './AgentWorkspace';
import '../agentManagement.css';
import './agentWorkspace.css';

/** The workspace of one agent. Everything it holds belongs to that agent: another agent starts afresh. */
export function AgentWorkspacePage() {
  const { t } = useLocale('agents');
  const { agentId = '' } = useParams();
  const agentUuid = agentId.trim();
  const shell = useMemo(
    () => ({ contentClassName: 'agent-experience-content--flush', hideSidebar: true, workspaceContextLabel: t('workspace.topbarTitle'), workspaceReturnTo: '/agents' }),
    [t],
  );
  usePageShell(shell, null);
  const { pageTitle } = useRouteTitle();
  // The page has no top bar of its own: its title (the view's) is there for assistive technology.
  const heading = (
    <h1 className="visually-hidden" id="agent-workspace-title">
      {pageTitle}
    </h1>
  );
  if (!agentUuid) {
    return (
      <div className="agent-workspace-page agent-workspace-page--state">
        {heading}
        <ErrorStateCard
          title={t('workspace.missingAgentTitle')}
          description={t('workspace.missingAgentDescription')}
          action={
            <Button asChild variant="secondary">
              <Link to="/agents">{t('workspace.backToAgents')}</Link>
            </Button>
          }
        />
      </div>
    );
  }
  return (
    <>
      {heading}
      <AgentWorkspace key={agentUuid} agentUuid={agentUuid} />
    </>
  );
}

import { useMemo, useRef } from 'react';
import { useLocation, useSearchParams } from 'react-router';

import { linkScopeId, withLinkScope } from '../../../../app/shell/scopedLink';
import { appConfig, resolveBrandProductName } from '../../../../config';
import { useLocale } from '../../../../i18n';
import { usePermissions } from '../../../../permissions/usePermissions';
import { Button, ErrorStateCard, ListSearchInput, Pagination, Skeleton, StateEmpty } from '../../../../ui';
import { AGENT_LIST_PAGE_SIZE, agentStatusFilterOf } from '../../model/agentList';
import { agentWorkspacePath } from '../../model/workspaceNavigation';
import { usePageShell } from '../usePageShell';
import { useAgentStatusTexts } from '../AgentStatusMark';
import { AgentCard, type AgentCardTexts } from './AgentCard';
import { HeroTerminal } from './HeroTerminal';
import { NewAgentButton } from './NewAgentButton';
import { SEARCH_COMMIT_DELAY_MS, useAgentList } from './useAgentList';
import { useAgentCreateCheck } from './useAgentCreateCheck';
import '../agentManagement.css';

const SHELL = { contentClassName: 'agent-experience-content--flush', hideSidebar: true };

export function AgentListPage() {
  const { t, formatNumber } = useLocale('agents');
  const { t: tWorkspace } = useLocale('workspace');
  const statusTexts = useAgentStatusTexts();
  const cardTexts = useMemo<AgentCardTexts>(
    () => ({ noDescription: t('list.noDescription'), activeTasks: t('list.activeTasks'), openWorkspace: t('list.openWorkspace'), formatCount: (count) => formatNumber(count), status: statusTexts }),
    [t, formatNumber, statusTexts],
  );
  usePageShell(SHELL, null);
  const [query] = useSearchParams();
  const location = useLocation();
  const filter = agentStatusFilterOf(query.get('status'));
  const list = useAgentList(filter);
  const canManage = usePermissions().canManageAgent();
  const createCheck = useAgentCreateCheck(canManage);
  const commitTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const scope = query.get('sessionScope') ?? query.get('session_scope') ?? linkScopeId(location.search);
  const hrefOf = useMemo(() => (uuid: string) => withLinkScope(agentWorkspacePath(uuid, 'chat'), scope), [scope]);

  const onSearch = (text: string) => {
    clearTimeout(commitTimer.current);
    commitTimer.current = setTimeout(() => list.commitKeyword(text), SEARCH_COMMIT_DELAY_MS);
  };

  let body;
  if (list.loading) {
    body = (
      <div className="agents-page__grid" aria-busy="true">
        {Array.from({ length: 6 }, (_, i) => (
          <div key={i} className="agents-page__card agents-page__card--skeleton">
            <Skeleton height={40} width={40} />
            <Skeleton height={16} width="60%" />
            <Skeleton height={36} />
          </div>
        ))}
      </div>
    );
  } else if (list.failed) {
    body = (
      <ErrorStateCard
        eyebrow={<span aria-hidden="true">!</span>}
        title={t('list.errorTitle')}
        description={
          <>
            <strong>{t('list.errorEyebrow')}</strong> {t('list.errorDescription')}
          </>
        }
        action={<Button variant="secondary" onClick={list.retry}>{t('list.retry')}</Button>}
      />
    );
  } else if (list.rows.length === 0) {
    body = <StateEmpty variant="onboarding" title={t('list.empty')} action={canManage ? <NewAgentButton check={createCheck} /> : undefined} />;
  } else {
    body = (
      <div className="agents-page__grid">
        {list.rows.map((agent) => (
          <AgentCard key={agent.id} agent={agent} polling={list.polled.has(agent.agentUuid)} workspaceHref={hrefOf(agent.agentUuid)} texts={cardTexts} />
        ))}
      </div>
    );
  }

  return (
    <section className="agents-page" aria-labelledby="agents-page-title">
      <h1 id="agents-page-title" className="visually-hidden">
        {tWorkspace('pages.agents.title')}
      </h1>
      <header className="agents-page__hero">
        <HeroTerminal />
        <div className="agents-page__hero-text">
          <p className="agents-page__title">{t('entry.title', { agentProductName: resolveBrandProductName('agents', appConfig.productBrand) ?? appConfig.appName })}</p>
          <p className="agents-page__description">{t('entry.description')}</p>
        </div>
        <div className="agents-page__hero-actions">
          <ListSearchInput
            aria-label={t('list.searchLabel')}
            placeholder={t('list.searchLabel')}
            onValueCommit={onSearch}
            containerClassName="agents-page__search"
          />
          {canManage && <NewAgentButton check={createCheck} />}
        </div>
      </header>
      {body}
      {!list.loading && !list.failed && list.total > AGENT_LIST_PAGE_SIZE && list.pageCount > 1 && (
        <Pagination currentPage={list.page} pageCount={list.pageCount} onPageChange={list.goToPage} label={t('list.paginationLabel')} />
      )}
    </section>
  );
}

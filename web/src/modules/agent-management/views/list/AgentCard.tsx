import { Link } from 'react-router';

import { useLocale } from '../../../../i18n';
import { OverflowTooltip, buttonClassName, cx } from '../../../../ui';
import type { AgentListItem } from '../../model/agentList';
import { AgentAvatarView } from '../AgentAvatarView';
import { AgentStatusMark } from '../AgentStatusMark';

export function AgentCard({ agent, polling, workspaceHref }: { agent: AgentListItem; polling: boolean; workspaceHref: string }) {
  const { t, formatNumber } = useLocale('agents');
  const offline = agent.availability === 'offline' || agent.availability === 'suspend';
  return (
    <article className={cx('agents-page__card', offline && 'agents-page__card--offline', polling && 'agents-page__card--status-polling')}>
      <div className="agents-page__card-head">
        <AgentAvatarView avatar={agent.avatar} label={agent.displayName} size="lg" />
        <div className="agents-page__card-title">
          <h2 className="agents-page__card-name">
            <OverflowTooltip content={agent.displayName}>{agent.displayName}</OverflowTooltip>
          </h2>
          <AgentStatusMark status={agent.availability} syncing={polling} />
        </div>
      </div>
      <p className={cx('agents-page__card-description', !agent.description && 'agents-page__card-description--empty')}>
        {agent.description || t('list.noDescription')}
      </p>
      <p className="agents-page__card-tasks">
        <strong>{formatNumber(Math.max(0, agent.activeTaskCount))}</strong> {t('list.activeTasks')}
      </p>
      <div className="agents-page__card-footer">
        <Link to={workspaceHref} className={buttonClassName({ variant: 'secondary', size: 'sm' })} aria-label={`${t('list.openWorkspace')}: ${agent.displayName}`}>
          <span className="pnh-iconfont-Details" aria-hidden="true" />
          {t('list.openWorkspace')}
        </Link>
      </div>
    </article>
  );
}

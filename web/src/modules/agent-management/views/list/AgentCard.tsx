import { memo } from 'react';
import { Link } from 'react-router';

import { OverflowTooltip, buttonClassName, cx } from '../../../../ui';
import type { AgentListItem } from '../../model/agentList';
import { AgentAvatarView } from '../AgentAvatarView';
import { AgentStatusMarkView, type AgentStatusTexts } from '../AgentStatusMark';

/** What every card says alike, looked up once by the list rather than by each card. */
export interface AgentCardTexts {
  noDescription: string;
  activeTasks: string;
  openWorkspace: string;
  formatCount: (count: number) => string;
  status: AgentStatusTexts;
}

// A card draws again only when its own agent or state changes, not on every key typed into the
// list's search field.
export const AgentCard = memo(function AgentCard({ agent, polling, workspaceHref, texts }: { agent: AgentListItem; polling: boolean; workspaceHref: string; texts: AgentCardTexts }) {
  const offline = agent.availability === 'offline' || agent.availability === 'suspend';
  return (
    <article className={cx('agents-page__card', offline && 'agents-page__card--offline', polling && 'agents-page__card--status-polling')}>
      <div className="agents-page__card-head">
        <AgentAvatarView avatar={agent.avatar} label={agent.displayName} size="lg" />
        <div className="agents-page__card-title">
          <h2 className="agents-page__card-name">
            <OverflowTooltip content={agent.displayName}>{agent.displayName}</OverflowTooltip>
          </h2>
          <AgentStatusMarkView status={agent.availability} syncing={polling} texts={texts.status} />
        </div>
      </div>
      <p className={cx('agents-page__card-description', !agent.description && 'agents-page__card-description--empty')}>
        {agent.description || texts.noDescription}
      </p>
      <p className="agents-page__card-tasks">
        <strong>{texts.formatCount(Math.max(0, agent.activeTaskCount))}</strong> {texts.activeTasks}
      </p>
      <div className="agents-page__card-footer">
        <Link to={workspaceHref} className={buttonClassName({ variant: 'secondary', size: 'sm' })} aria-label={`${texts.openWorkspace}: ${agent.displayName}`}>
          <span className="pnh-iconfont-Details" aria-hidden="true" />
          {texts.openWorkspace}
        </Link>
      </div>
    </article>
  );
});

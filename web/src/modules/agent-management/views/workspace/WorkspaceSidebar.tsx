import type { MouseEvent, ReactNode } from 'react';
import { Link } from 'react-router';

import { useLocale } from '../../../../i18n';
import { Button, OverflowTooltip, Skeleton, Tooltip, buttonClassName, cx } from '../../../../ui';
import { isPlainLeftClick, type WorkspaceView } from '../../model/workspaceNavigation';
import { AgentAvatarView } from '../AgentAvatarView';
import { AgentStatusMark } from '../AgentStatusMark';
import type { AgentWorkspaceSummary } from './workspaceSlots';

export const RESOURCE_VIEWS: ReadonlyArray<{ view: WorkspaceView; icon: string; titleKey: string }> = [
  { view: 'knowledge', icon: 'pnh-iconfont-Knowledge-Book', titleKey: 'workspace.knowledge.title' },
  { view: 'scheduledTasks', icon: 'pnh-iconfont-Scheduled-Tasks', titleKey: 'workspace.scheduledTasks.navTitle' },
  { view: 'taskIntake', icon: 'pnh-iconfont-Task-Integration', titleKey: 'workspace.taskIntake.navTitle' },
  { view: 'skills', icon: 'pnh-iconfont-Skill', titleKey: 'workspace.skillsTitle' },
  { view: 'mcpServers', icon: 'pnh-iconfont-MCP', titleKey: 'workspace.mcpServersTitle' },
  { view: 'messageChannels', icon: 'pnh-iconfont-Channel-Intelligence', titleKey: 'workspace.messageChannels.title' },
  { view: 'collaboration', icon: 'pnh-iconfont-Agent-Collaboration', titleKey: 'workspace.collaboration.title' },
];

export interface WorkspaceSidebarProps {
  summary: AgentWorkspaceSummary | null;
  view: WorkspaceView;
  hrefOf: (view: WorkspaceView) => string;
  onSwitch: (view: WorkspaceView) => void;
  resourcesOpen: boolean;
  onToggleResources: () => void;
  canCreateTask: boolean;
  newTaskDisabledReason: string | null;
  onNewTask: () => void;
  /** The new-task address; "New Task" is a link to it while a task may be created. */
  newTaskHref?: string;
  drafting?: boolean;
  taskSection: ReactNode;
}

export function WorkspaceSidebar({ summary, view, hrefOf, onSwitch, resourcesOpen, onToggleResources, canCreateTask, newTaskDisabledReason, onNewTask, newTaskHref, drafting = false, taskSection }: WorkspaceSidebarProps) {
  const { t } = useLocale('agents');
  const follow = (target: WorkspaceView) => (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isPlainLeftClick(event)) return;
    event.preventDefault();
    onSwitch(target);
  };
  const newTask =
    canCreateTask && newTaskHref ? (
      <Link
        to={newTaskHref}
        className={buttonClassName({ className: 'agent-workspace-page__new-task' })}
        aria-current={drafting ? 'page' : undefined}
        onClick={(event) => {
          if (!isPlainLeftClick(event)) return;
          event.preventDefault();
          onNewTask();
        }}
      >
        <span className="pnh-iconfont-New" aria-hidden="true" />
        {t('workspace.newTask')}
      </Link>
    ) : (
      <Button className="agent-workspace-page__new-task" disabled={!canCreateTask} onClick={onNewTask}>
        <span className="pnh-iconfont-New" aria-hidden="true" />
        {t('workspace.newTask')}
      </Button>
    );
  return (
    <nav className="agent-workspace-page__sidebar" aria-label={t('workspace.navigationLabel')}>
      {summary ? (
        <Link to={hrefOf('profile')} onClick={follow('profile')} className={cx('agent-workspace-page__agent-card', view === 'profile' && 'agent-workspace-page__agent-card--active')} aria-current={view === 'profile' ? 'page' : undefined}>
          <AgentAvatarView avatar={summary.avatar} label={summary.displayName} size="lg" />
          <span className="agent-workspace-page__agent-text">
            <OverflowTooltip className="agent-workspace-page__agent-name" content={summary.displayName}>
              {summary.displayName}
            </OverflowTooltip>
            <AgentStatusMark status={summary.status} />
          </span>
        </Link>
      ) : (
        <div className="agent-workspace-page__agent-card" aria-busy="true">
          <Skeleton height={44} width={44} />
          <Skeleton height={16} width="60%" />
        </div>
      )}
      <Link to={hrefOf('bot')} onClick={follow('bot')} className={cx('agent-workspace-page__nav-item', view === 'bot' && 'agent-workspace-page__nav-item--active')} aria-current={view === 'bot' ? 'page' : undefined}>
        <span className="pnh-iconfont-Agent" aria-hidden="true" />
        {t('workspace.botMode')}
      </Link>
      {newTaskDisabledReason ? (
        <Tooltip content={newTaskDisabledReason}>
          <span className="agent-workspace-page__new-task-wrapper" tabIndex={0} aria-label={`${t('workspace.newTask')}: ${newTaskDisabledReason}`}>
            {newTask}
          </span>
        </Tooltip>
      ) : (
        newTask
      )}
      <div className="agent-workspace-page__tasks">{taskSection}</div>
      <div className="agent-workspace-page__resources">
        <button type="button" className="agent-workspace-page__resources-toggle" aria-expanded={resourcesOpen} aria-controls="agent-workspace-resources" onClick={onToggleResources}>
          <span className="pnh-iconfont-Setting" aria-hidden="true" />
          {t('workspace.resourceNavToggleTitle')}
          <span className={cx('agent-workspace-page__chevron', resourcesOpen && 'agent-workspace-page__chevron--open')} aria-hidden="true" />
        </button>
        {/* Collapsed entries stay in the document for the layout's transition but leave the tab order. */}
        <ul id="agent-workspace-resources" className="agent-workspace-page__resource-list" aria-label={t('workspace.resourceNavLabel')} hidden={!resourcesOpen} inert={!resourcesOpen}>
          {RESOURCE_VIEWS.map((entry) => (
            <li key={entry.view}>
              <Link
                to={hrefOf(entry.view)}
                onClick={follow(entry.view)}
                tabIndex={resourcesOpen ? undefined : -1}
                className={cx('agent-workspace-page__nav-item', view === entry.view && 'agent-workspace-page__nav-item--active')}
                aria-current={view === entry.view ? 'page' : undefined}
              >
                <span className={entry.icon} aria-hidden="true" />
                {t(entry.titleKey)}
              </Link>
            </li>
          ))}
        </ul>
      </div>
    </nav>
  );
}

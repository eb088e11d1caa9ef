import type { FocusEvent, KeyboardEvent, MouseEvent } from 'react';
import { Link } from 'react-router';

import { useLocale } from '../../../../i18n';
import { ActionMenu, cx, type ActionMenuItem } from '../../../../ui';
import { isPlainLeftClick } from '../../model/workspaceNavigation';
import type { AgentTaskItem } from '../model/agentTaskItem';
import { TASK_PREVIEW_ID } from './TaskPreview';
import { TaskTitle } from './TaskTitle';

export interface TaskRowProps {
  task: AgentTaskItem;
  href: string;
  active: boolean;
  pending: boolean;
  unread: boolean;
  previewed: boolean;
  canManage: boolean;
  editDisabled: boolean;
  onOpen: () => void;
  onPreview: (row: HTMLElement | null) => void;
  onShare: (trigger: HTMLElement | null) => void;
  onEdit: (trigger: HTMLElement | null) => void;
  onDelete: () => void;
}

export function TaskRow({ task, href, active, pending, unread, previewed, canManage, editDisabled, onOpen, onPreview, onShare, onEdit, onDelete }: TaskRowProps) {
  const { t } = useLocale('agents');
  const { t: tShare } = useLocale('session-share');
  const show = (event: MouseEvent<HTMLElement> | FocusEvent<HTMLElement>) => onPreview(event.currentTarget);
  const items: ActionMenuItem[] = [
    { id: 'share', label: tShare('menuAction'), icon: <span className="pnh-iconfont-share" aria-hidden="true" />, onSelect: (trigger) => onShare(trigger) },
    { id: 'edit', label: t('workspace.taskActions.edit'), icon: <span className="pnh-iconfont-Edit" aria-hidden="true" />, disabled: editDisabled, onSelect: (trigger) => onEdit(trigger) },
    { id: 'delete', label: t('workspace.taskActions.delete'), icon: <span className="pnh-iconfont-Trash" aria-hidden="true" />, tone: 'danger', onSelect: () => onDelete() },
  ];
  return (
    <li className="agent-task-list__row">
      <Link
        to={href}
        className={cx('agent-workspace-page__task-item', active && 'agent-workspace-page__task-item--active')}
        aria-current={active ? 'page' : undefined}
        aria-describedby={previewed ? TASK_PREVIEW_ID : undefined}
        onClick={(event) => {
          if (!isPlainLeftClick(event)) return;
          event.preventDefault();
          onOpen();
        }}
        onMouseEnter={show}
        onFocus={show}
        onMouseLeave={() => onPreview(null)}
        onBlur={() => onPreview(null)}
        onKeyDown={(event: KeyboardEvent) => {
          if (event.key === 'Escape') onPreview(null);
        }}
      >
        <TaskTitle title={task.title} />
        {pending ? (
          <span className="agent-task-list__mark agent-task-list__mark--pending" role="img" aria-label={t('workspace.taskList.replyInProgress')} title={t('workspace.taskList.replyInProgress')} />
        ) : unread ? (
          <span className="agent-task-list__mark agent-task-list__mark--unread" role="img" aria-label={t('workspace.taskList.newMessages')} title={t('workspace.taskList.newMessages')} />
        ) : null}
      </Link>
      {canManage && <ActionMenu items={items} triggerLabel={t('workspace.taskActions.menuLabel', { title: task.title })} triggerClassName="agent-task-list__actions" modal={false} />}
    </li>
  );
}

import type { ReactNode, UIEvent } from 'react';

import { useLocale } from '../../../../i18n';
import { Button, Skeleton } from '../../../../ui';
import type { TaskListState } from '../model/agentTaskStore';
import type { TaskGroup } from '../model/taskLists';

export const LOAD_MORE_THRESHOLD_PX = 32;

export interface TaskListPanelProps {
  group: TaskGroup;
  id: string;
  label: string;
  hidden: boolean;
  list: TaskListState;
  onNearEnd: () => void;
  onScroll: () => void;
  onRetryMore: () => void;
  children: ReactNode;
}

/** One tab's rows, with their loading, error, empty and more-rows states. */
export function TaskListPanel({ group, id, label, hidden, list, onNearEnd, onScroll, onRetryMore, children }: TaskListPanelProps) {
  const { t } = useLocale('agents');
  const scrolled = (event: UIEvent<HTMLDivElement>) => {
    onScroll();
    const box = event.currentTarget;
    if (box.scrollHeight - box.scrollTop - box.clientHeight <= LOAD_MORE_THRESHOLD_PX) onNearEnd();
  };
  let body: ReactNode;
  if (list.rows.length === 0 && list.loading) {
    body = (
      <div className="agent-task-list__skeletons" aria-busy="true">
        {[0, 1, 2, 3].map((index) => (
          <Skeleton key={index} height={32} />
        ))}
      </div>
    );
  } else if (list.rows.length === 0 && list.error) {
    body = <p className="agent-task-list__note agent-task-list__note--error">{t('workspace.tasksLoadError')}</p>;
  } else if (list.rows.length === 0) {
    body = list.loaded ? <p className="agent-task-list__note">{t(group === 'active' ? 'workspace.taskList.emptyActive' : 'workspace.taskList.emptyCompleted')}</p> : null;
  } else {
    body = (
      <>
        <ul className="agent-task-list__rows">{children}</ul>
        {list.loadingMore && <p className="agent-task-list__note" role="status">{t('workspace.taskList.loadingMore')}</p>}
        {list.moreError && !list.loadingMore && (
          <Button variant="ghost" size="sm" className="agent-task-list__retry" onClick={onRetryMore}>
            {t('workspace.loadMoreTasksRetry')}
          </Button>
        )}
      </>
    );
  }
  return (
    <div id={id} role="tabpanel" aria-label={label} className="agent-task-list__panel" hidden={hidden} inert={hidden} onScroll={scrolled}>
      {body}
    </div>
  );
}

import { useLocale } from '../../../../i18n';
import { Button, ErrorStateCard, LoadingSpinner, SegmentedTabs, StateEmpty } from '../../../../ui';
import { BOT_TASK_GROUPS, type BotTaskGroup } from '../model/botTaskPages';
import type { BotTasksState } from '../useBotTasks';
import { BotTaskBadge } from './BotTaskBadge';

export interface BotTaskListProps {
  group: BotTaskGroup;
  tasks: BotTasksState;
  onGroupChange: (group: BotTaskGroup) => void;
  onOpenTask: (sessionUuid: string) => void;
  onLoadMore: () => void;
  onRetry: () => void;
}

export function BotTaskList({ group, tasks, onGroupChange, onOpenTask, onLoadMore, onRetry }: BotTaskListProps) {
  const { t } = useLocale('chat');
  const errorText = tasks.error === 'forbidden' ? t('bot.forbidden') : tasks.error === 'identityChanged' ? t('bot.identityChanged') : tasks.error ? t('bot.tasksFailed') : null;
  return (
    <div className="bot-workspace__tasks">
      <SegmentedTabs
        ariaLabel={t('bot.groupsLabel')}
        items={BOT_TASK_GROUPS.map((key) => ({ key, label: t(`bot.group.${key}`) }))}
        value={group}
        onValueChange={(key) => onGroupChange(key as BotTaskGroup)}
      />
      {errorText ? (
        <ErrorStateCard
          title={errorText}
          action={
            <Button variant="secondary" size="sm" onClick={onRetry}>
              {t('bot.retry')}
            </Button>
          }
        />
      ) : null}
      {!tasks.loaded && !errorText ? <LoadingSpinner size="sm" className="bot-workspace__spinner" /> : null}
      {tasks.loaded && !errorText && tasks.rows.length === 0 ? (
        group === 'all' ? (
          <StateEmpty variant="list" title={t('bot.noTasks')} />
        ) : (
          <StateEmpty
            variant="search"
            title={t('bot.noMatchingTasks')}
            action={
              <Button variant="secondary" size="sm" onClick={() => onGroupChange('all')}>
                {t('bot.viewAllTasks')}
              </Button>
            }
          />
        )
      ) : null}
      <ul className="bot-workspace__task-list">
        {tasks.rows.map((task) => (
          <li key={task.session_uuid}>
            <button type="button" className="bot-workspace__task-row" onClick={() => onOpenTask(task.session_uuid)}>
              <span className="bot-workspace__task-name">{task.name.trim() || t('bot.taskUntitled')}</span>
              <BotTaskBadge task={task} />
            </button>
          </li>
        ))}
      </ul>
      {tasks.hasMore ? (
        <Button variant="secondary" size="sm" className="bot-workspace__more" disabled={tasks.loading} onClick={onLoadMore}>
          {t('bot.more')}
        </Button>
      ) : null}
    </div>
  );
}

import type { KeyboardEvent } from 'react';

import { useLocale } from '../../../i18n';
import { ActionMenu, Badge, cx, Glyph, Skeleton, Switch, type ActionMenuItem } from '../../../ui';
import type { ScheduledTaskFilter } from '../api';
import type { ScheduledTaskView } from '../model/scheduledJob';
import { formatNextRunSummary, formatScheduleSummary } from '../model/scheduleSummary';
import { resolveScheduleTimeZone } from '../model/timeZone';

export interface ScheduledTaskCardProps {
  task: ScheduledTaskView;
  filter: ScheduledTaskFilter;
  zone: string;
  canManage: boolean;
  pending: boolean;
  now: number;
  onOpen: (task: ScheduledTaskView) => void;
  onToggle: (task: ScheduledTaskView, enabled: boolean) => void;
  onRunNow: (task: ScheduledTaskView) => void;
  onEdit: (task: ScheduledTaskView) => void;
  onDelete: (task: ScheduledTaskView) => void;
}

export function ScheduledTaskCard({ task, filter, zone, canManage, pending, now, onOpen, onToggle, onRunNow, onEdit, onDelete }: ScheduledTaskCardProps) {
  const { t, locale, formatDate } = useLocale('scheduled-task-management');
  const expired = task.status === 'expired';
  const items: ActionMenuItem[] = [
    ...(task.sessionUuid
      ? [{ id: 'run', label: t('actions.runNow'), icon: <Glyph name="Play" />, onSelect: () => onRunNow(task) }]
      : []),
    { id: 'edit', label: t('actions.edit'), onSelect: () => onEdit(task) },
    { id: 'delete', label: t('actions.delete'), tone: 'danger' as const, onSelect: () => onDelete(task) },
  ];
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    onOpen(task);
  };
  return (
    <article
      className={cx('scheduled-task-card', pending && 'scheduled-task-card--pending')}
      tabIndex={0}
      aria-label={t('card.openDetail', { name: task.title })}
      aria-busy={pending || undefined}
      onClick={() => onOpen(task)}
      onKeyDown={onKeyDown}
    >
      <div className="scheduled-task-card__main">
        <div className="scheduled-task-card__title-row">
          <h3 className="scheduled-task-card__title">{task.title}</h3>
          {filter !== 'expired' && expired && (
            <Badge tone="default" variant="pill">
              {t('card.expired')}
            </Badge>
          )}
        </div>
        <p className="scheduled-task-card__line">
          <Glyph name="Time" />
          <span>{formatScheduleSummary(task.schedule, t, locale)}</span>
        </p>
        {task.isEnabled && !expired && (
          <p className="scheduled-task-card__line scheduled-task-card__line--next">
            <Glyph name="Timeline" />
            <span>{formatNextRunSummary(task, t, (value, options) => formatDate(value, options), task.schedule.timezone ?? resolveScheduleTimeZone(zone), now)}</span>
          </p>
        )}
      </div>
      <div className="scheduled-task-card__controls" onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
        <Switch
          checked={task.isEnabled}
          label={t('card.toggleLabel', { name: task.title })}
          disabled={!canManage || pending || expired}
          onCheckedChange={(enabled) => onToggle(task, enabled)}
        />
        {canManage && (
          <ActionMenu items={items} triggerLabel={t('card.moreActions', { name: task.title })} disabled={pending} />
        )}
      </div>
    </article>
  );
}

export function ScheduledTaskCardPlaceholder({ withNextRun }: { withNextRun: boolean }) {
  return (
    <div className="scheduled-task-card scheduled-task-card--placeholder" aria-hidden="true">
      <div className="scheduled-task-card__main">
        <Skeleton height={18} width="40%" />
        <Skeleton height={14} width="55%" />
        {withNextRun && <Skeleton height={14} width="30%" />}
      </div>
    </div>
  );
}

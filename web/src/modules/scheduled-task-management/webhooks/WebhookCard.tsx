import type { KeyboardEvent } from 'react';

import { useLocale } from '../../../i18n';
import { ActionMenu, Badge, cx, Glyph, Switch, type ActionMenuItem } from '../../../ui';
import { formatAggregationWindow, webhookDisplayName, type WebhookView } from '../model/webhook';
import { WebhookActivityStrip } from './WebhookActivityStrip';

export interface WebhookCardProps {
  webhook: WebhookView;
  canManage: boolean;
  mutationsDisabled: boolean;
  changing: boolean;
  activityUnavailable: boolean;
  onOpen: (webhook: WebhookView) => void;
  onToggle: (webhook: WebhookView, enabled: boolean) => void;
  onEdit: (webhook: WebhookView) => void;
  onViewUrl: (webhook: WebhookView) => void;
  onResetUrl: (webhook: WebhookView) => void;
  onDelete: (webhook: WebhookView) => void;
}

export function WebhookCard({ webhook, canManage, mutationsDisabled, changing, activityUnavailable, ...on }: WebhookCardProps) {
  const { t, formatDate } = useLocale('webhook-management');
  const name = webhookDisplayName(webhook, t) || webhook.webhookUuid;
  const custom = webhook.kind === 'user';
  const deleted = webhook.status === 'deleted';
  const lastRun = webhook.lastTriggeredAt && Number.isFinite(Date.parse(webhook.lastTriggeredAt))
    ? formatDate(webhook.lastTriggeredAt, { month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hourCycle: 'h23' })
    : t('columns.none');
  const blocked = mutationsDisabled || changing;
  const edit: ActionMenuItem = { id: 'edit', label: t('actions.edit'), icon: <Glyph name="Edit" />, disabled: blocked, onSelect: () => on.onEdit(webhook) };
  const items: ActionMenuItem[] = custom
    ? [
        edit,
        { id: 'url', label: t('actions.viewUrl'), icon: <Glyph name="copy" />, disabled: changing, onSelect: () => on.onViewUrl(webhook) },
        { id: 'reset', label: t('actions.resetUrl'), icon: <Glyph name="Regenerate" />, disabled: blocked, onSelect: () => on.onResetUrl(webhook) },
        { id: 'delete', label: t('actions.delete'), icon: <Glyph name="Trash" />, tone: 'danger' as const, disabled: blocked, onSelect: () => on.onDelete(webhook) },
      ]
    : [edit];
  const open = () => !deleted && on.onOpen(webhook);
  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.target !== event.currentTarget || (event.key !== 'Enter' && event.key !== ' ')) return;
    event.preventDefault();
    open();
  };
  return (
    <article
      className={cx('webhook-management-card', changing && 'webhook-management-card--changing')}
      tabIndex={deleted ? undefined : 0}
      aria-label={t('actions.openIntake', { name })}
      onClick={open}
      onKeyDown={onKeyDown}
    >
      <div className="webhook-management-card__main">
        <div className="webhook-management-card__title-row">
          <h3 className="webhook-management-card__title">{name}</h3>
          <Badge variant="pill" tone={custom ? 'default' : 'accent'}>
            {custom ? t('kind.customShort') : t('kind.builtInShort')}
          </Badge>
        </div>
        <dl className="webhook-management-card__facts">
          <dt>{t('columns.executionPeriod')}</dt>
          <dd>{formatAggregationWindow(webhook.aggregationWindowSeconds, t)}</dd>
          <dt>{t('columns.lastRun')}</dt>
          <dd>{lastRun}</dd>
        </dl>
        {activityUnavailable ? (
          <p className="webhook-management-card__unavailable" role="status">
            {t('activity.unavailable')}
          </p>
        ) : (
          <WebhookActivityStrip activity={webhook.activity} webhookUuid={webhook.webhookUuid} />
        )}
      </div>
      {canManage && (
        <div className="webhook-management-card__controls" onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()}>
          <Switch
            checked={webhook.status === 'active'}
            label={t('actions.toggleStatus', { name })}
            disabled={mutationsDisabled || changing || deleted}
            onCheckedChange={(enabled) => on.onToggle(webhook, enabled)}
          />
          <ActionMenu items={items} triggerLabel={t('actions.moreActions', { name })} disabled={changing || (!custom && mutationsDisabled)} />
        </div>
      )}
    </article>
  );
}

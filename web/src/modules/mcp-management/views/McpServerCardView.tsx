import { useLocale } from '../../../i18n';
import { Badge, Button, Switch, cx } from '../../../ui';
import { maskUrlQuery, TRANSPORT_LABELS, type McpServerCard } from '../model/mcpServerCard';
import { isRemoteTransport } from '../model/transport';
import { McpToolsPanel, type ToolPanelState } from './McpToolsPanel';

export interface CardActions {
  canManage: boolean;
  showSwitch: boolean;
  refreshAllRunning: boolean;
  singleRefreshRunning: boolean;
  busy: boolean;
  onToggleExpand: () => void;
  onRefresh: () => void;
  onEdit: () => void;
  onDelete: () => void;
  onSwitch: (enabled: boolean) => void;
}

function statusOf(server: McpServerCard): 'disabled' | McpServerCard['runtimeStatus'] {
  return server.isEnabled ? server.runtimeStatus : 'disabled';
}

export function McpServerCardView({ server, expanded, panel, actions }: { server: McpServerCard; expanded: boolean; panel: ToolPanelState | undefined; actions: CardActions }) {
  const { t } = useLocale('mcp-management');
  const remote = isRemoteTransport(server.transport);
  const status = statusOf(server);
  const badge = remote && status !== 'ready' ? status : null;
  const canRefresh = server.isEnabled && server.supportsToolDiscovery;
  return (
    <article className={cx('mcp-card', `mcp-card--${status}`)} data-server={server.serverUuid}>
      <header className="mcp-card__header">
        <span className="mcp-card__avatar" aria-hidden="true">
          {server.avatarLabel}
        </span>
        <div className="mcp-card__identity">
          <h3 className="mcp-card__name">{server.name}</h3>
          <span className="mcp-card__transport">{TRANSPORT_LABELS[server.transport]}</span>
        </div>
        <span className={cx('mcp-card__status', `mcp-card__status--${status}`)}>{t(`card.status.${status}`)}</span>
        {badge && <Badge tone={badge === 'failed' ? 'danger' : badge === 'discovering' ? 'accent' : 'default'}>{t(`card.badge.${badge}`)}</Badge>}
        {actions.showSwitch && actions.canManage && (
          <Switch checked={server.isEnabled} disabled={actions.busy} label={t('card.enable', { name: server.name })} onCheckedChange={actions.onSwitch} />
        )}
      </header>
      <dl className="mcp-card__facts">
        <dt>{remote ? t('card.url') : t('card.command')}</dt>
        <dd className="mcp-card__command">{remote ? maskUrlQuery(server.command) : server.command}</dd>
        <dt>{t('card.package')}</dt>
        <dd>{remote ? maskUrlQuery(server.packageName) : server.packageName}</dd>
      </dl>
      <footer className="mcp-card__footer">
        {server.supportsToolDiscovery && (
          <Button
            variant="ghost"
            size="sm"
            aria-expanded={expanded}
            aria-label={t(expanded ? 'card.collapse' : 'card.expand', { name: server.name })}
            onClick={actions.onToggleExpand}
          >
            {t('card.toolCount', { count: panel?.hasLoaded ? panel.tools.length : server.toolCount })}
          </Button>
        )}
        {actions.canManage && (
          <div className="mcp-card__actions" role="group" aria-label={t('card.actions', { name: server.name })}>
            {server.supportsToolDiscovery && (
              <Button
                variant="ghost"
                size="sm"
                disabled={!canRefresh || actions.refreshAllRunning || actions.busy}
                title={!server.isEnabled ? t('card.disabledRefreshHint') : undefined}
                onClick={actions.onRefresh}
              >
                <span className="pnh-iconfont-Regenerate" aria-hidden="true" /> {t('card.refresh')}
              </Button>
            )}
            <Button variant="ghost" size="sm" disabled={actions.busy} onClick={actions.onEdit}>
              {t('card.edit')}
            </Button>
            <Button variant="ghost" size="sm" className="mcp-card__delete" disabled={actions.busy} onClick={actions.onDelete}>
              {t('card.delete')}
            </Button>
          </div>
        )}
      </footer>
      {expanded && server.supportsToolDiscovery && <McpToolsPanel server={server} panel={panel} />}
    </article>
  );
}

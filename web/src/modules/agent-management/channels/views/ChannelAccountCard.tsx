import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link } from 'react-router';
import { ActionMenu, Badge, Button, Switch, Tooltip, copyText, toast, type BadgeTone } from '../../../../ui';
import { channelDisplayStatus, maskWebhookUrl, type ChannelGatewayAccount } from '../model/channelAccount';
import type { ChannelGatewayConnector } from '../model/channelConnector';
import { showsWebhookUrl } from '../model/channelConnector';
import { ChannelPlatformBadge } from './ChannelPlatformBadge';

const STATUS_TONE: Record<string, BadgeTone> = { running: 'success', notStarted: 'default', failed: 'danger', invalid: 'warning' };

export interface ChannelAccountCardProps {
  account: ChannelGatewayAccount;
  platformName: string;
  connector: ChannelGatewayConnector | undefined;
  canManage: boolean;
  canChange: boolean;
  blockReason: string;
  busy: boolean;
  runtimeBusy: boolean;
  deleting: boolean;
  conversationsHref: string;
  onRuntime: (account: ChannelGatewayAccount) => void;
  onEdit: (account: ChannelGatewayAccount) => void;
  onDelete: (account: ChannelGatewayAccount) => void;
}

function WebhookRow({ account, url }: { account: string; url: string }) {
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels' });
  const [shown, setShown] = useState(false);
  const [feedback, setFeedback] = useState<'success' | 'failed' | null>(null);
  const copy = async () => {
    const ok = await copyText(url);
    // The toast names the action only: the address carries the account's secret.
    if (ok) toast.success(t('webhook.copySuccess'));
    else toast.error(t('webhook.copyFailed'));
    setFeedback(ok ? 'success' : 'failed');
    window.setTimeout(() => setFeedback(null), 1_500);
  };
  return (
    <div className="channel-card__webhook">
      <span className="channel-card__webhook-label">{t('webhook.label')}</span>
      <code className="channel-card__webhook-url">{shown ? url : maskWebhookUrl(url)}</code>
      <Button variant="ghost" size="sm" aria-pressed={shown} onClick={() => setShown((v) => !v)}>
        {shown ? t('webhook.hide') : t('webhook.show')}
      </Button>
      <Button variant="ghost" size="sm" aria-label={t('webhook.copyAria', { account })} onClick={() => void copy()}>
        {feedback === 'success' ? '✓' : feedback === 'failed' ? '!' : t('webhook.copy')}
      </Button>
    </div>
  );
}

export function ChannelAccountCard(props: ChannelAccountCardProps) {
  const { account, platformName, canManage, canChange, blockReason } = props;
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels' });
  const status = channelDisplayStatus(account);
  const name = account.displayName || t('unnamedAccount', { platform: platformName });
  const tooltip = account.overwrittenByAgentName
    ? t('invalidatedByAgent', { agent: account.overwrittenByAgentName })
    : account.invalidReason || account.lastError;
  const pill = <Badge tone={STATUS_TONE[status] ?? 'default'}>{t(`runtimeStatus.${status}`)}</Badge>;
  const running = account.runtimeStatus === 'running';
  const switchLabel = props.runtimeBusy ? t('actions.updatingRuntime') : running ? t('actions.disableChannel') : t('actions.enableChannel');
  const editAllowed = canManage && (canChange || account.platform === 'weixin');
  return (
    <article className="channel-card">
      <header className="channel-card__head">
        <ChannelPlatformBadge platform={account.platform} name={platformName} large />
        <div className="channel-card__titles">
          <span className="channel-card__platform">{platformName}</span>
          {canManage ? (
            <Link className="channel-card__name" to={props.conversationsHref} aria-label={t('conversations.openAccount', { name })}>
              {name}
            </Link>
          ) : (
            <strong className="channel-card__name">{name}</strong>
          )}
        </div>
        {tooltip ? <Tooltip content={tooltip}>{pill}</Tooltip> : pill}
      </header>
      {showsWebhookUrl(props.connector, account.webhookUrl) && <WebhookRow account={name} url={account.webhookUrl} />}
      <footer className="channel-card__actions">
        {!canManage ? (
          <span aria-hidden="true">—</span>
        ) : (
          <>
            {!account.invalid && (
              <Switch
                checked={running}
                label={switchLabel}
                title={blockReason || undefined}
                disabled={!canChange || props.busy}
                onCheckedChange={() => props.onRuntime(account)}
              />
            )}
            <ActionMenu
              triggerLabel={t('actions.moreActions', { name })}
              disabled={props.busy}
              items={[
                ...(account.invalid ? [] : [{ id: 'edit', label: t('actions.edit'), disabled: !editAllowed, onSelect: () => props.onEdit(account) }]),
                { id: 'delete', label: props.deleting ? t('actions.deleting') : t('actions.delete'), tone: 'danger' as const, disabled: !canChange, onSelect: () => props.onDelete(account) },
              ]}
            />
          </>
        )}
      </footer>
    </article>
  );
}

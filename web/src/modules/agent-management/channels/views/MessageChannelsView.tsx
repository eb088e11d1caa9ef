import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { appConfig } from '../../../../config';
import { AlertDialog, Button, ErrorStateCard, ListSearchInput, SegmentedTabs, Skeleton, StateEmpty, Tooltip, toast } from '../../../../ui';
import { deleteIntegration, setAccountRuntime, updateIntegration } from '../api';
import { applyRuntimeReply, channelDisplayStatus, readChannelAccount, runtimeAction, type ChannelGatewayAccount } from '../model/channelAccount';
import { readConversationQuery, withChannelAccount } from '../model/channelConversations';
import { platformDisplayName, type PlatformText } from '../model/channelPlatforms';
import './messageChannels.css';
import { ChannelAccountCard } from './ChannelAccountCard';
import { ChannelConversationsView } from './ChannelConversationsView';
import { ChannelEditDialog } from './ChannelEditDialog';
import { registerChannelTexts } from './channelTexts';
import { ConnectChannelDialog } from './ConnectChannelDialog';
import { useMessageChannels } from './useMessageChannels';

registerChannelTexts();

export interface MessageChannelsViewProps {
  agentUuid: string;
  agentName: string;
  agentAvatar?: string;
  workspaceUuid: string;
  canManage: boolean;
  isRuntimeConfigDisabled: boolean;
  runtimeConfigDisabledReason?: string;
  agentLoading: boolean;
  agentError: boolean;
}

const STATUS_TABS = ['all', 'running', 'notStarted', 'failed', 'invalid'] as const;

export function MessageChannelsView(props: MessageChannelsViewProps) {
  const { agentUuid, canManage } = props;
  const { t } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels' });
  const [params] = useSearchParams();
  const route = readConversationQuery(params);
  const data = useMessageChannels(agentUuid, !props.agentLoading && !props.agentError);
  const canChange = canManage && !props.isRuntimeConfigDisabled;
  const blockReason = props.isRuntimeConfigDisabled ? (props.runtimeConfigDisabledReason ?? '') : '';
  const [search, setSearch] = useState('');
  const [tab, setTab] = useState<(typeof STATUS_TABS)[number]>('all');
  const [busy, setBusy] = useState<{ kind: 'runtime' | 'delete' | 'edit'; binding: string } | null>(null);
  const [editing, setEditing] = useState<ChannelGatewayAccount | null>(null);
  const [deleting, setDeleting] = useState<ChannelGatewayAccount | null>(null);
  const [connectOpen, setConnectOpen] = useState(false);
  const [setupDone, setSetupDone] = useState(false);

  const texts = t('platforms', { returnObjects: true }) as unknown as Record<string, PlatformText>;
  const nameOf = (platform: string, connectorName?: string) =>
    platformDisplayName(platform, typeof texts === 'object' && texts !== null ? texts : {}, connectorName);

  const visible = useMemo(() => {
    const needle = search.trim().toLowerCase();
    return data.accounts.filter((account) => {
      const status = channelDisplayStatus(account);
      if (tab !== 'all' && status !== tab) return false;
      if (!needle) return true;
      const alias = (typeof texts === 'object' && texts?.[account.platform]?.alias) || '';
      return [account.displayName, account.accountKey, account.platform, alias, nameOf(account.platform), t(`runtimeStatus.${status}`)]
        .some((text) => text.toLowerCase().includes(needle));
    });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [data.accounts, search, tab, texts]);

  const conversationAccount = route.accountUuid && canManage && props.workspaceUuid ? data.accounts.find((a) => a.accountUuid === route.accountUuid) : undefined;
  if (route.accountUuid && canManage && props.workspaceUuid) {
    return (
      <ChannelConversationsView
        scope={{ workspaceUuid: props.workspaceUuid, agentUuid, accountUuid: route.accountUuid }}
        account={conversationAccount}
        platformName={conversationAccount ? nameOf(conversationAccount.platform) : ''}
        agentName={props.agentName}
        canChangeVisibility={!props.isRuntimeConfigDisabled}
      />
    );
  }

  const runtime = async (account: ChannelGatewayAccount) => {
    if (busy) return;
    setBusy({ kind: 'runtime', binding: account.bindingUuid });
    try {
      const action = runtimeAction(account);
      if (action === 'enable') {
        const reply = await updateIntegration(agentUuid, { binding_uuid: account.bindingUuid, enabled: true, alias: account.alias });
        data.replaceAccount(readChannelAccount(reply, appConfig.apiBaseUrl) ?? { ...account, enabled: true, status: 'active' });
      } else {
        data.replaceAccount(applyRuntimeReply(account, await setAccountRuntime(agentUuid, account.accountUuid, action)));
      }
    } catch {
      toast.error(t('errors.runtimeFailed'));
    } finally {
      setBusy(null);
    }
  };

  const confirmDelete = async () => {
    if (!deleting || busy) return;
    setBusy({ kind: 'delete', binding: deleting.bindingUuid });
    try {
      await deleteIntegration(agentUuid, deleting.bindingUuid);
      data.removeAccount(deleting.bindingUuid);
      toast.success(t('deleteDialog.success'));
      setDeleting(null);
    } catch {
      toast.error(t('errors.deleteFailed'));
    } finally {
      setBusy(null);
    }
  };

  const newButton = (
    <Button disabled={!canChange || data.connectors.length === 0 || data.loading} onClick={() => setConnectOpen(true)}>
      <span className="pnh-iconfont-New" aria-hidden="true" /> {t('actions.newChannel')}
    </Button>
  );

  return (
    <section className="message-channels" aria-labelledby="message-channels-title">
      <header className="message-channels__header">
        <div>
          <h2 id="message-channels-title">{t('title')}</h2>
          <p className="message-channels__description">{t('description')}</p>
        </div>
        {canManage && (blockReason ? <Tooltip content={blockReason}><span>{newButton}</span></Tooltip> : newButton)}
      </header>
      {setupDone && (
        <div className="message-channels__notice" role="status">
          <strong>{t('setupGuide.title')}</strong>
          <p>{t('setupGuide.description')}</p>
          <Button variant="ghost" size="sm" onClick={() => setSetupDone(false)}>{t('setupGuide.dismiss')}</Button>
        </div>
      )}
      <div className="message-channels__controls">
        <ListSearchInput
          aria-label={t('searchPlaceholder')}
          placeholder={t('searchPlaceholder')}
          value={search}
          disabled={data.loading || data.accounts.length === 0}
          onChange={(e) => setSearch(e.target.value)}
        />
        {!data.loading && !data.failed && (
          <SegmentedTabs ariaLabel={t('statusTabs.label')} value={tab} onValueChange={(key) => setTab(key as typeof tab)} items={STATUS_TABS.map((key) => ({ key, label: t(`statusTabs.${key}`) }))} />
        )}
      </div>
      {!canManage && <p className="message-channels__read-only">{t('readOnly')}</p>}
      {data.loading ? (
        <Skeleton className="message-channels__placeholder" />
      ) : data.failed ? (
        <ErrorStateCard title={t('loadErrorTitle')} description={t('loadErrorDescription')} />
      ) : data.accounts.length === 0 ? (
        <StateEmpty title={t('emptyAccountsTitle')} description={t('emptyAccountsDescription')} />
      ) : visible.length === 0 ? (
        <StateEmpty title={t('emptyFilteredTitle')} description={t('emptyFilteredDescription')} />
      ) : (
        <div className="message-channels__grid">
          {visible.map((account) => (
            <ChannelAccountCard
              key={account.bindingUuid}
              account={account}
              platformName={nameOf(account.platform)}
              connector={data.connectors.find((c) => c.platform === account.platform)}
              canManage={canManage}
              canChange={canChange}
              blockReason={blockReason}
              busy={busy !== null}
              runtimeBusy={busy?.kind === 'runtime' && busy.binding === account.bindingUuid}
              deleting={busy?.kind === 'delete' && busy.binding === account.bindingUuid}
              conversationsHref={`?${withChannelAccount(params, account.accountUuid).toString()}`}
              onRuntime={(a) => void runtime(a)}
              onEdit={setEditing}
              onDelete={setDeleting}
            />
          ))}
        </div>
      )}
      <ChannelEditDialog
        key={editing?.bindingUuid ?? 'none'}
        agentUuid={agentUuid}
        apiBase={appConfig.apiBaseUrl}
        account={editing}
        canManage={canManage}
        canChange={canChange}
        onClose={() => setEditing(null)}
        onSaved={(account) => data.replaceAccount(account)}
      />
      <AlertDialog
        open={deleting !== null}
        variant="danger"
        title={t('deleteDialog.title')}
        description={t('deleteDialog.description', { name: deleting?.displayName ?? '' })}
        confirmText={busy?.kind === 'delete' ? t('actions.deleting') : t('deleteDialog.confirm')}
        confirmDisabled={busy?.kind === 'delete'}
        cancelText={t('deleteDialog.cancel')}
        cancelDisabled={busy?.kind === 'delete'}
        closeOnConfirm={false}
        onConfirm={() => void confirmDelete()}
        onCancel={() => setDeleting(null)}
      />
      {connectOpen && (
      <ConnectChannelDialog
        key={agentUuid}
        agentUuid={agentUuid}
        agentName={props.agentName}
        connectors={data.connectors}
        platformName={(c) => nameOf(c.platform, c.displayName)}
        canChange={canChange}
        onClose={() => setConnectOpen(false)}
        onConnected={(account) => {
          data.replaceAccount(account, true);
          setSetupDone(true);
        }}
      />
      )}
    </section>
  );
}

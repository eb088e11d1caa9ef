import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Link, useSearchParams } from 'react-router';
import { AlertDialog, Badge, ErrorStateCard, ListSearchInput, Pagination, SegmentedTabs, Select, Skeleton, Switch, Table } from '../../../../ui';
import { fetchChannelConversations, setConversationHidden, type ChannelSessionScope } from '../api';
import { channelConversationName, type ChannelConversation } from '../model/channelConversationNames';
import { CHANNEL_QUERY_KEYS, readConversationQuery, withChannelSession, withListFilter, withListPage } from '../model/channelConversations';
import { hasConversationDetails } from '../model/channelPlatforms';
import { useConversationTexts } from './useConversationTexts';
import type { Page } from '../../../scheduled-task-management';

export function ChannelConversationList({ scope, platform, canChangeVisibility }: { scope: ChannelSessionScope; platform: string; canChangeVisibility: boolean }) {
  const { t, i18n } = useTranslation('agents', { keyPrefix: 'workspace.messageChannels.conversations' });
  const texts = useConversationTexts();
  const [params, setParams] = useSearchParams();
  const query = readConversationQuery(params);
  const [reload, setReload] = useState(0);
  const requestKey = JSON.stringify([scope.workspaceUuid, scope.agentUuid, scope.accountUuid, query.page, query.search, query.chatType, query.hidden, reload]);
  const [loaded, setLoaded] = useState<{ key: string; value: Page<ChannelConversation> | 'failed' } | null>(null);
  // Until the answer for these inputs arrives, the placeholder shows.
  const result = loaded?.key === requestKey ? loaded.value : null;
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState(false);
  const [hiding, setHiding] = useState<ChannelConversation | null>(null);

  useEffect(() => {
    const controller = new AbortController();
    fetchChannelConversations(scope, { page: query.page, search: query.search, chatType: query.chatType, hidden: query.hidden }, controller.signal).then(
      (page) => !controller.signal.aborted && setLoaded({ key: requestKey, value: page }),
      () => !controller.signal.aborted && setLoaded({ key: requestKey, value: 'failed' }),
    );
    return () => controller.abort();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [requestKey]);

  const replace = (next: URLSearchParams) => setParams(next, { replace: true });
  const save = async (conversation: ChannelConversation, hidden: boolean) => {
    if (saving) return;
    setSaving(true);
    setSaveError(false);
    try {
      await setConversationHidden(scope, conversation.sessionUuid, hidden);
      setHiding(null);
      setReload((n) => n + 1);
    } catch {
      setSaveError(true);
    } finally {
      setSaving(false);
    }
  };
  const nameOf = (c: ChannelConversation) => channelConversationName(c, texts.names);
  const time = new Intl.DateTimeFormat(i18n.language, { month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit' });
  const when = (iso: string) => (Number.isFinite(Date.parse(iso)) ? time.format(new Date(iso)) : '—');
  const details = hasConversationDetails(platform);
  const filtered = query.search.trim() !== '' || query.chatType !== '' || query.hidden !== '';

  return (
    <div className="channel-conversations__list">
      <h3>{t('listTitle')}</h3>
      <div className="channel-conversations__controls">
        <ListSearchInput aria-label={t('search')} placeholder={t('search')} value={query.search} onChange={(e) => replace(withListFilter(params, CHANNEL_QUERY_KEYS.search, e.target.value))} />
        <Select
          aria-label={t('visibility')}
          value={query.hidden}
          options={[{ value: '', label: t('allVisibility') }, { value: 'false', label: t('visible') }, { value: 'true', label: t('hidden') }]}
          onChange={(e) => replace(withListFilter(params, CHANNEL_QUERY_KEYS.hidden, e.target.value))}
        />
        <SegmentedTabs
          ariaLabel={t('type')}
          value={query.chatType || 'all'}
          onValueChange={(key) => replace(withListFilter(params, CHANNEL_QUERY_KEYS.type, key === 'all' ? '' : key))}
          items={[{ key: 'all', label: t('all') }, { key: 'group', label: t('group') }, { key: 'private', label: t('private') }]}
        />
      </div>
      {result === null ? (
        <Skeleton className="channel-conversations__placeholder" />
      ) : result === 'failed' ? (
        <ErrorStateCard title={t('loadError')} description={t('loadErrorDescription')} />
      ) : (
        <>
          <Table
            data={result.items}
            rowKey="sessionUuid"
            emptyText={t('emptyList')}
            columns={[
              { key: 'name', title: t('conversation'), render: (c) => <>{nameOf(c)} {c.hidden && <Badge>{t('concealed')}</Badge>}</> },
              { key: 'type', title: t('type'), render: (c) => <Badge>{c.chatType === 'group' ? t('group') : t('private')}</Badge> },
              { key: 'last', title: t('lastInteraction'), render: (c) => when(c.lastInteractionAt) },
              {
                key: 'visibility',
                title: <span title={t('visibilityHint')}>{t('visibility')}</span>,
                render: (c) => (
                  <span className="channel-conversations__visibility">
                    <Switch
                      checked={!c.hidden}
                      label={t('visibilityFor', { name: nameOf(c) })}
                      disabled={!canChangeVisibility || saving}
                      onCheckedChange={(on) => (on ? void save(c, false) : setHiding(c))}
                    />
                    {c.hidden ? t('concealed') : t('displayed')}
                  </span>
                ),
              },
              ...(details
                ? [{
                    key: 'actions',
                    title: t('actions'),
                    render: (c: ChannelConversation) => (
                      <Link to={`?${withChannelSession(params, c.sessionUuid).toString()}`} aria-label={`${t('viewDetails')} · ${nameOf(c)}`}>
                        {t('viewDetails')}
                      </Link>
                    ),
                  }]
                : []),
            ]}
          />
          {saveError && hiding === null && <p className="channel-form__error" role="alert">{t('saveError')}</p>}
          {result.total > 0 && (filtered || result.total > result.pageSize) && <p className="channel-conversations__count">{t('resultCount', { count: result.total })}</p>}
          {result.pageCount > 1 && <Pagination currentPage={query.page} pageCount={result.pageCount} onPageChange={(page: number) => replace(withListPage(params, page))} />}
        </>
      )}
      <AlertDialog
        open={hiding !== null}
        title={`${t('hideTitle')} · ${hiding ? nameOf(hiding) : ''}`}
        description={t('visibilityHint')}
        confirmText={t('hideConfirm')}
        confirmDisabled={saving}
        cancelText={t('cancel')}
        cancelDisabled={saving}
        closeOnConfirm={false}
        onConfirm={() => hiding && void save(hiding, true)}
        onCancel={() => {
          setHiding(null);
          setSaveError(false);
        }}
      >
        {saveError && <p className="channel-form__error" role="alert">{t('saveError')}</p>}
      </AlertDialog>
    </div>
  );
}

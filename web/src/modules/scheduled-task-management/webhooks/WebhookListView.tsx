import { useMemo, useState } from 'react';

import { useLocale } from '../../../i18n';
import { AlertDialog, Badge, Button, ErrorStateCard, Glyph, ListSearchInput, PageHeader, Pagination, SegmentedTabs, Skeleton, StateEmpty, toast, Tooltip } from '../../../ui';
import { useDebouncedCommit } from '../hooks/useDebouncedCommit';
import type { WebhookSubmitValues, WebhookView } from '../model/webhook';
import { useWebhookList } from './useWebhookList';
import { fetchWebhook, removeWebhook, resetWebhookUrl, saveWebhook, setWebhookStatus, type WebhookKindFilter } from './webhookApi';
import { WebhookCard } from './WebhookCard';
import { WebhookFormModal } from './WebhookFormModal';
import { WebhookUrlDialog } from './WebhookUrlDialog';

export interface WebhookListViewProps {
  agentUuid: string;
  canManage: boolean;
  createDisabled?: boolean;
  createDisabledReason?: string;
  mutationsDisabled?: boolean;
  onOpen: (webhook: WebhookView) => void;
}

const KINDS: readonly WebhookKindFilter[] = ['all', 'defaultAgent', 'user'];

/** The agent's task intakes with their live state, kept fresh by a silent poll. */
export function WebhookListView({ agentUuid, canManage, createDisabled = false, createDisabledReason, mutationsDisabled = false, onOpen }: WebhookListViewProps) {
  const { t } = useLocale('webhook-management');
  const [searchText, setSearchText] = useState('');
  const [search, setSearch] = useState('');
  const [kind, setKind] = useState<WebhookKindFilter>('all');
  const [page, setPage] = useState(1);
  const [changing, setChanging] = useState<string | null>(null);
  const [urlOf, setUrlOf] = useState<WebhookView | null>(null);
  const [resetting, setResetting] = useState<{ webhook: WebhookView; running: boolean } | null>(null);
  const [deleting, setDeleting] = useState<WebhookView | null>(null);
  const [editing, setEditing] = useState<{ webhook: WebhookView | null } | null>(null);
  const list = useWebhookList({ agentUuid, page, kind, search });
  const commitSearch = useDebouncedCommit((text: string) => {
    setSearch(text.trim());
    setPage(1);
  });
  const kinds = useMemo(() => KINDS.map((key) => ({ key, label: t(`filters.${key}`) })), [t]);

  const whileChanging = async (webhook: WebhookView, action: () => Promise<void>) => {
    setChanging(webhook.webhookUuid);
    try {
      await action();
    } finally {
      setChanging(null);
    }
  };
  const toggle = (webhook: WebhookView, enabled: boolean) =>
    void whileChanging(webhook, async () => {
      try {
        await setWebhookStatus(webhook, enabled ? 'active' : 'paused');
        toast.success(t(enabled ? 'toasts.enabled' : 'toasts.paused'));
        list.reload();
      } catch {
        toast.error(t('toasts.statusFailed'));
      }
    });
  const viewUrl = (webhook: WebhookView) =>
    void whileChanging(webhook, async () => {
      try {
        setUrlOf(await fetchWebhook(webhook.webhookUuid));
      } catch {
        toast.error(t('states.loadErrorTitle'));
      }
    });
  const confirmReset = async () => {
    if (!resetting || resetting.running) return;
    setResetting({ ...resetting, running: true });
    try {
      const updated = await resetWebhookUrl(resetting.webhook.webhookUuid);
      setResetting(null);
      setUrlOf(updated);
      toast.success(t('toasts.urlReset'));
      list.reload();
    } catch {
      setResetting((current) => (current ? { ...current, running: false } : null));
      toast.error(t('toasts.urlResetFailed'));
    }
  };
  const saveForm = async (values: WebhookSubmitValues) => {
    const webhook = editing?.webhook ?? null;
    try {
      const saved = await saveWebhook(values, webhook?.webhookUuid ?? null);
      toast.success(t(webhook ? 'toasts.updated' : 'toasts.created'));
      setEditing(null);
      if (saved.url) setUrlOf(saved);
      list.reload();
    } catch (error) {
      toast.error(t('toasts.saveFailed'));
      throw error;
    }
  };
  const confirmDelete = async () => {
    if (!deleting) return;
    const webhook = deleting;
    await whileChanging(webhook, async () => {
      try {
        await removeWebhook(webhook.webhookUuid);
        toast.success(t('toasts.deleted'));
        setDeleting(null);
        list.reload();
      } catch {
        toast.error(t('toasts.deleteFailed'));
      }
    });
  };

  const result = list.result;
  const items = result?.items ?? [];
  const narrowed = search !== '' || kind !== 'all';
  let body;
  if (list.failed) {
    body = <ErrorStateCard title={t('states.loadErrorTitle')} description={t('states.loadErrorDescription')} />;
  } else if (list.loading) {
    body = Array.from({ length: 4 }, (_, index) => (
      <div key={index} className="webhook-management-card webhook-management-card--placeholder" aria-hidden="true">
        <Skeleton height={18} width="40%" />
        <Skeleton height={14} width="60%" />
      </div>
    ));
  } else if (items.length === 0) {
    body =
      narrowed && (list.agentTotal === null || list.agentTotal > 0) ? (
        <StateEmpty variant="search" title={t('states.emptyFilteredTitle')} description={t('states.emptyFilteredDescription')} />
      ) : (
        <StateEmpty title={t('states.emptyUnconfiguredTitle')} description={t('states.emptyUnconfiguredDescription')} />
      );
  } else {
    body = items.map((webhook) => (
      <WebhookCard
        key={webhook.webhookUuid}
        webhook={webhook}
        canManage={canManage}
        mutationsDisabled={mutationsDisabled}
        changing={changing === webhook.webhookUuid}
        activityUnavailable={list.activityUnavailable}
        onOpen={onOpen}
        onToggle={toggle}
        onEdit={(target) => setEditing({ webhook: target })}
        onViewUrl={viewUrl}
        onResetUrl={(target) => setResetting({ webhook: target, running: false })}
        onDelete={setDeleting}
      />
    ));
  }
  const start = result && result.total > 0 ? (result.page - 1) * result.pageSize + 1 : 0;
  const end = result ? Math.min(result.total, start + items.length - 1) : 0;

  return (
    <div className="webhook-management">
      <PageHeader
        level={2}
        embedded
        title={t('workspace.title')}
        titleAccessory={
          <Badge variant="pill" tone="accent">
            {t('workspace.betaLabel')}
          </Badge>
        }
        description={t('workspace.description')}
        notice={canManage ? undefined : t('workspace.readOnly')}
        actions={
          canManage && (
            <Tooltip content={createDisabledReason ?? t('workspace.createDisabled')} open={createDisabled || mutationsDisabled ? undefined : false}>
              <span>
                <Button disabled={createDisabled || mutationsDisabled} onClick={() => setEditing({ webhook: null })}>
                  <Glyph name="New" />
                  {t('actions.newWebhook')}
                </Button>
              </span>
            </Tooltip>
          )
        }
      />
      <div className="scheduled-task-list__controls">
        <ListSearchInput
          aria-label={t('filters.searchLabel')}
          placeholder={t('filters.searchPlaceholder')}
          value={searchText}
          onChange={(event) => {
            setSearchText(event.target.value);
            commitSearch.schedule(event.target.value);
          }}
        />
        <SegmentedTabs
          ariaLabel={t('filters.kindLabel')}
          items={kinds}
          value={kind}
          onValueChange={(next) => {
            setKind(next as WebhookKindFilter);
            setPage(1);
          }}
        />
      </div>
      <div className="webhook-management__cards">{body}</div>
      {result && items.length > 0 && !list.failed && (
        <footer className="scheduled-task-list__footer">
          <span>{t('pagination.summary', { start, end, total: result.total })}</span>
          <Pagination currentPage={result.page} pageCount={result.pageCount} onPageChange={setPage} label={t('pagination.label')} previousLabel={t('pagination.previous')} nextLabel={t('pagination.next')} />
        </footer>
      )}
      {editing && <WebhookFormModal agentUuid={agentUuid} webhook={editing.webhook} onClose={() => setEditing(null)} onSave={saveForm} />}
      <WebhookUrlDialog webhook={urlOf} onClose={() => setUrlOf(null)} onOpenIntake={onOpen} />
      <AlertDialog
        open={resetting !== null}
        variant="danger"
        title={t('resetUrlDialog.title')}
        description={t('resetUrlDialog.description')}
        confirmText={resetting?.running ? t('actions.resettingUrl') : t('actions.resetUrl')}
        confirmDisabled={resetting?.running ?? false}
        cancelText={t('actions.cancel')}
        cancelDisabled={resetting?.running ?? false}
        closeOnConfirm={false}
        onConfirm={() => void confirmReset()}
        onCancel={() => !resetting?.running && setResetting(null)}
      />
      <AlertDialog
        open={deleting !== null}
        variant="danger"
        title={t('deleteDialog.title')}
        description={t('deleteDialog.description', { name: deleting?.name ?? '' })}
        confirmText={t('actions.delete')}
        confirmDisabled={changing !== null}
        cancelText={t('actions.cancel')}
        closeOnConfirm={false}
        onConfirm={() => void confirmDelete()}
        onCancel={() => setDeleting(null)}
      />
    </div>
  );
}

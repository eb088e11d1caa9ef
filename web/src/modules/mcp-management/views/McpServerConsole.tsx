import { useCallback, useEffect, useMemo, useRef, useState } from 'react';

import { useLocale } from '../../../i18n';
import { usePermissions } from '../../../permissions/usePermissions';
import { AlertDialog, Button, ErrorStateCard, ListSearchInput, Skeleton, StateEmpty, toast } from '../../../ui';
import { deleteMcpServer, discoverAllMcpTools, fetchMcpServerList, setMcpServerEnabled } from '../api';
import type { McpServerCard } from '../model/mcpServerCard';
import { refreshAllToast } from '../model/refreshAll';
import { McpServerCardView } from './McpServerCardView';
import { McpServerDialog } from './McpServerDialog';
import { useToolPanels } from './useToolPanels';
import './mcpConsole.css';

export const SEARCH_COMMIT_MS = 300;

type ListState = { phase: 'loading' } | { phase: 'error' } | { phase: 'ready'; servers: McpServerCard[] };
type DialogTarget = { server: McpServerCard | null } | null;

function useCommittedSearch(text: string): string {
  const [committed, setCommitted] = useState('');
  useEffect(() => {
    const timer = setTimeout(() => setCommitted(text.trim()), SEARCH_COMMIT_MS);
    return () => clearTimeout(timer);
  }, [text]);
  return committed;
}

export function McpServerConsole({ showSwitch = false }: { showSwitch?: boolean }) {
  const { t } = useLocale('mcp-management');
  const canManage = usePermissions().canManageMcp();
  const [searchText, setSearchText] = useState('');
  const search = useCommittedSearch(searchText);
  const [list, setList] = useState<ListState>({ phase: 'loading' });
  const [reloadKey, setReloadKey] = useState(0);
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const [busy, setBusy] = useState<Set<string>>(() => new Set());
  const [refreshing, setRefreshing] = useState<string | null>(null);
  const [refreshAllRunning, setRefreshAllRunning] = useState(false);
  const [dialog, setDialog] = useState<DialogTarget>(null);
  const [deleteTarget, setDeleteTarget] = useState<McpServerCard | null>(null);
  const tools = useToolPanels();
  const listSequence = useRef(0);

  useEffect(() => {
    const run = ++listSequence.current;
    const controller = new AbortController();
    fetchMcpServerList({ search, signal: controller.signal }).then(
      (servers) => run === listSequence.current && setList({ phase: 'ready', servers }),
      () => run === listSequence.current && !controller.signal.aborted && setList({ phase: 'error' }),
    );
    return () => controller.abort();
  }, [search, reloadKey]);

  const servers = useMemo(() => (list.phase === 'ready' ? list.servers : []), [list]);
  const replaceServer = useCallback((card: McpServerCard) => {
    setList((current) => (current.phase === 'ready' ? { ...current, servers: current.servers.map((s) => (s.serverUuid === card.serverUuid ? card : s)) } : current));
  }, []);
  const markBusy = (id: string, on: boolean) =>
    setBusy((current) => {
      const next = new Set(current);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  // Expanded, discoverable, healthy servers load their tools once.
  const { panels, load } = tools;
  useEffect(() => {
    for (const server of servers) {
      const panel = panels[server.serverUuid];
      if (!expanded.has(server.serverUuid) || !server.supportsToolDiscovery || server.runtimeStatus === 'failed') continue;
      if (!panel || (!panel.hasLoaded && !panel.isLoading)) load(server.serverUuid);
    }
  }, [expanded, servers, panels, load]);

  const toggleExpand = (id: string) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const refreshOne = async (server: McpServerCard) => {
    if (refreshing || refreshAllRunning) return;
    setRefreshing(server.serverUuid);
    try {
      const outcome = await tools.refresh(server.serverUuid);
      if (!outcome) return;
      if (outcome.ok) {
        replaceServer({ ...server, runtimeStatus: 'ready', toolCount: outcome.tools.length, errorDetail: null });
        toast.success(t('refresh.success', { name: server.name, count: outcome.tools.length }));
      } else {
        replaceServer({ ...server, runtimeStatus: 'failed', errorDetail: outcome.detail ?? t('tools.refreshFailed') });
        toast.error(t('refresh.failed', { name: server.name }));
      }
    } finally {
      setRefreshing(null);
    }
  };

  const refreshAll = async () => {
    if (refreshing || refreshAllRunning) return;
    setRefreshAllRunning(true);
    const targets = servers.filter((server) => server.isEnabled && server.supportsToolDiscovery);
    const tickets = tools.beginMany(targets.map((server) => server.serverUuid));
    try {
      const summary = await discoverAllMcpTools();
      for (const item of summary.items) {
        if (!tools.applyRefreshItem(item, tickets.get(item.serverUuid))) continue;
        const server = targets.find((s) => s.serverUuid === item.serverUuid);
        if (!server) continue;
        replaceServer(
          item.ok
            ? { ...server, runtimeStatus: 'ready', toolCount: item.tools.length, errorDetail: null }
            : { ...server, runtimeStatus: 'failed', errorDetail: item.reason ?? t('tools.refreshFailed') },
        );
      }
      const result = refreshAllToast(summary);
      toast.show({ title: t(result.key, result.values), tone: result.tone });
    } catch {
      toast.error(t('refreshAll.results.failed'));
    } finally {
      tools.settle(tickets);
      setRefreshAllRunning(false);
    }
  };

  const onSaved = (card: McpServerCard, created: boolean) => {
    setDialog(null);
    tools.reset(card.serverUuid);
    if (created) {
      setSearchText('');
      setList((current) => ({ phase: 'ready', servers: [card, ...(current.phase === 'ready' ? current.servers.filter((s) => s.serverUuid !== card.serverUuid) : [])] }));
      setExpanded((current) => new Set(current).add(card.serverUuid));
    } else replaceServer(card);
  };

  const onSwitch = async (server: McpServerCard, enabled: boolean) => {
    markBusy(server.serverUuid, true);
    try {
      const card = await setMcpServerEnabled(server.serverUuid, enabled);
      tools.reset(card.serverUuid);
      replaceServer(card);
    } catch {
      // The HTTP client has told the user; the card keeps its state.
    } finally {
      markBusy(server.serverUuid, false);
    }
  };

  const confirmDelete = async () => {
    const target = deleteTarget;
    if (!target) return;
    markBusy(target.serverUuid, true);
    try {
      await deleteMcpServer(target.serverUuid);
      setList((current) => (current.phase === 'ready' ? { ...current, servers: current.servers.filter((s) => s.serverUuid !== target.serverUuid) } : current));
      setDeleteTarget(null);
    } catch (error) {
      toast.error(error instanceof Error && error.message ? error.message : t('delete.failed'));
    } finally {
      markBusy(target.serverUuid, false);
    }
  };

  return (
    <section className="mcp-console">
      <header className="mcp-console__header">
        <div>
          <h1 className="mcp-console__title">{t('title')}</h1>
          <p className="mcp-console__description">{t('description')}</p>
        </div>
        {canManage && (
          <div className="mcp-console__actions">
            <Button
              variant="secondary"
              disabled={refreshAllRunning || refreshing !== null}
              title={refreshing !== null ? t('refreshAll.busyHint') : undefined}
              onClick={() => void refreshAll()}
            >
              <span className="pnh-iconfont-Regenerate" aria-hidden="true" /> {t('refreshAll.button')}
            </Button>
            <Button onClick={() => setDialog({ server: null })}>{t('add')}</Button>
          </div>
        )}
      </header>
      <ListSearchInput
        aria-label={t('searchPlaceholder')}
        placeholder={t('searchPlaceholder')}
        value={searchText}
        onChange={(event) => setSearchText(event.target.value)}
      />
      {list.phase === 'loading' && (
        <div className="mcp-console__grid" aria-busy="true">
          {[0, 1, 2].map((key) => (
            <div key={key} className="mcp-card mcp-card--skeleton">
              <Skeleton height={20} width="40%" />
              <Skeleton />
              <Skeleton width="70%" />
            </div>
          ))}
        </div>
      )}
      {list.phase === 'error' && (
        <ErrorStateCard
          eyebrow={t('list.loadFailedEyebrow')}
          title={t('list.loadFailedTitle')}
          description={t('list.loadFailedDescription')}
          action={
            <Button
              onClick={() => {
                setList({ phase: 'loading' });
                setReloadKey((key) => key + 1);
              }}
            >
              {t('list.retry')}
            </Button>
          }
        />
      )}
      {list.phase === 'ready' && servers.length === 0 && (
        search ? (
          <StateEmpty variant="search" title={t('list.emptySearch')} />
        ) : (
          <StateEmpty
            title={t('list.emptyTitle')}
            description={canManage ? undefined : t('list.emptyReadOnly')}
            action={canManage ? <Button onClick={() => setDialog({ server: null })}>{t('add')}</Button> : undefined}
          />
        )
      )}
      {servers.length > 0 && (
        <div className="mcp-console__grid">
          {servers.map((server) => (
            <McpServerCardView
              key={server.serverUuid}
              server={server}
              expanded={expanded.has(server.serverUuid)}
              panel={tools.panels[server.serverUuid]}
              actions={{
                canManage,
                showSwitch,
                refreshAllRunning,
                singleRefreshRunning: refreshing !== null,
                busy: busy.has(server.serverUuid) || refreshing === server.serverUuid,
                onToggleExpand: () => toggleExpand(server.serverUuid),
                onRefresh: () => void refreshOne(server),
                onEdit: () => setDialog({ server }),
                onDelete: () => setDeleteTarget(server),
                onSwitch: (enabled) => void onSwitch(server, enabled),
              }}
            />
          ))}
        </div>
      )}
      {dialog && <McpServerDialog server={dialog.server} onClose={() => setDialog(null)} onSaved={onSaved} />}
      <AlertDialog
        open={deleteTarget !== null}
        variant="danger"
        title={t('delete.confirmTitle')}
        description={deleteTarget ? t('delete.confirm', { name: deleteTarget.name }) : ''}
        confirmText={t('delete.confirmButton')}
        cancelText={t('delete.cancel')}
        closeOnConfirm={false}
        confirmDisabled={deleteTarget ? busy.has(deleteTarget.serverUuid) : false}
        onConfirm={() => void confirmDelete()}
        onCancel={() => setDeleteTarget(null)}
      />
    </section>
  );
}

import { useEffect, useMemo, useRef, useState } from 'react';

import { useLocale } from '../../../../i18n';
import { useSessionStore } from '../../../../session/sessionStore';
import { Button, cx, ErrorStateCard, Glyph, ListSearchInput, Skeleton, StateEmpty, toast } from '../../../../ui';
import { toolsAvailable } from '../../model/bindings/installationTone';
import { matchesMcpSearch } from '../../model/bindings/mcpSearch';
import type { WorkspaceBindingsSlotProps } from '../workspace/workspaceSlots';
import { BindingsHeader } from './BindingsHeader';
import { McpRuntimeRow, type McpRowActions } from './McpRuntimeRow';
import { mcpSwitchChecked } from './mcpSwitchChecked';
import { RuntimeErrorCard } from './RuntimeErrorCard';
import { useAgentResourceInstallations } from './useAgentResourceInstallations';
import { useBindingSwitch } from './useBindingSwitch';
import { useMcpToolRefresh } from './useMcpToolRefresh';
import { useWorkspaceMcpServers } from './useWorkspaceMcpServers';
import './agentBindings.css';

/** The agent's tool servers: a switch per workspace server, its runtime state and tools. */
export function AgentMcpServersView(props: WorkspaceBindingsSlotProps) {
  const { t } = useLocale('agents', { keyPrefix: 'bindings' });
  const currentWorkspace = useSessionStore((store) => store.currentWorkspaceUuid) ?? '';
  // The session's workspace first: the shared event stream follows the workspace of its newest subscriber.
  const workspaceUuid = currentWorkspace || props.detail?.workspaceUuid || '';
  const catalogue = useWorkspaceMcpServers(props.agentUuid);
  const [search, setSearch] = useState('');
  const boundIds = props.detail?.mcpServerUuids ?? [];
  const enabled = props.detail !== null;
  const runtime = useAgentResourceInstallations({ agentUuid: props.agentUuid, boundResourceUuids: boundIds, enabled, resourceType: 'mcp', workspaceUuid });
  const refresh = useMcpToolRefresh({
    agentUuid: props.agentUuid,
    boundMcpUuids: boundIds,
    enabled,
    installationsByResourceUuid: runtime.installationsByResourceUuid,
    refreshRuntimeInstallations: runtime.refresh,
    workspaceUuid,
  });
  const installations = refresh.installationsByResourceUuid;
  const nameOf = (id: string) => catalogue.servers.find((server) => server.id === id)?.name ?? id;
  const switches = useBindingSwitch({
    agentUuid: props.agentUuid,
    resourceType: 'mcp',
    boundIds,
    runtime,
    installations,
    nameOf,
    onResolveBlocker: props.onResolveBlocker,
    onSaved: props.onSaved,
  });
  const shown = useMemo(() => catalogue.servers.filter((server) => matchesMcpSearch(server, installations.get(server.id), search)), [catalogue.servers, installations, search]);
  const runtimeReason = props.runtimeChangesDisabledReason ?? null;

  const refreshBlockedReason = (id: string): string | null => {
    const installation = installations.get(id) ?? null;
    if (!props.canManage) return t('mcp.refreshBlocked.noPermission');
    if (props.runtimeChangesDisabled) return runtimeReason ?? t('mcp.refreshBlocked.mutating');
    if (!switches.bound.has(id)) return t('mcp.refreshBlocked.notEnabled');
    if (runtime.isMutating(id)) return t('mcp.refreshBlocked.mutating');
    if (refresh.hasAnyRefresh) return t('mcp.refreshBlocked.refreshing');
    if (installation?.reportState === 'disabled_by_agent_config') return t('workspace.resourceRuntime.status.syncPausedDescription');
    if (installation?.reportState === 'upgrade_pending') return t('workspace.resourceRuntime.status.upgradeRequiredDescription');
    if (!toolsAvailable(installation)) return t('mcp.refreshBlocked.noTools');
    return null;
  };

  const refreshOne = async (id: string) => {
    const name = nameOf(id);
    try {
      if (await refresh.refreshOne(id)) toast.success(t('mcp.refreshStarted', { name }));
    } catch {
      toast.error(t('mcp.refreshFailed', { name }));
    }
  };
  // One actions object for every row, reaching the handlers of the latest render, so a row draws
  // again only for its own state.
  const latest = useRef({ switches, refreshOne, onResolveBlocker: props.onResolveBlocker });
  useEffect(() => {
    latest.current = { switches, refreshOne, onResolveBlocker: props.onResolveBlocker };
  });
  const rowActions = useMemo<McpRowActions>(
    () => ({
      change: (id, wanted) => void latest.current.switches.change(id, wanted),
      blockedClick: (id, wanted) => latest.current.switches.blockedClick(id, wanted),
      retry: (id) => void latest.current.switches.retry(id),
      refresh: (id) => void latest.current.refreshOne(id),
      resolveBlocker: () => latest.current.onResolveBlocker(),
    }),
    [],
  );
  const refreshAll = async () => {
    const result = await refresh.refreshAll();
    if (!result) return;
    if (result.status === 'failed') toast.error(t('mcp.refreshAllFailed'));
    else if (result.status === 'accepted' && result.count > 0) toast.success(t('mcp.refreshAllStarted', { count: result.count }));
    else toast.info(t('mcp.refreshAllNoop'));
  };

  const header = (
    <BindingsHeader
      title={t('mcp.title')}
      description={t('mcp.description')}
      readOnly={!props.canManage}
      settingsPath="/settings/mcp-servers"
      returnTo={props.returnTo}
      actions={
        <Button
          size="sm"
          variant="secondary"
          aria-label={t('mcp.refreshAllLabel')}
          disabled={!props.canManage || props.runtimeChangesDisabled || !enabled || refresh.hasAnyRefresh}
          onClick={() => void refreshAll()}
        >
          <Glyph name="Regenerate" className={cx(refresh.isRefreshingAll && 'agent-bindings__spin')} />
          {refresh.isRefreshingAll ? t('mcp.refreshingAll') : t('mcp.refreshAll')}
        </Button>
      }
    />
  );
  if (props.detailLoading || catalogue.loading) {
    return (
      <section className="agent-bindings" aria-busy="true">
        {header}
        {Array.from({ length: 4 }, (_, index) => (
          <Skeleton key={index} height={88} className="agent-bindings__skeleton" />
        ))}
      </section>
    );
  }
  if (props.detailError || catalogue.failed) {
    return (
      <section className="agent-bindings">
        {header}
        <ErrorStateCard title={t('mcp.loadErrorTitle')} description={t('mcp.loadErrorDescription')} />
      </section>
    );
  }
  return (
    <section className="agent-bindings" data-testid="agent-mcp-view">
      {header}
      <div className="agent-bindings__toolbar">
        <ListSearchInput aria-label={t('mcp.search')} placeholder={t('mcp.search')} value={search} onChange={(event) => setSearch(event.target.value)} />
      </div>
      {runtime.hasLoadError && <RuntimeErrorCard onRetry={() => void runtime.refresh()} />}
      {catalogue.servers.length === 0 ? (
        <StateEmpty variant="section" title={t('mcp.emptyTitle')} description={t('mcp.emptyDescription')} />
      ) : shown.length === 0 ? (
        <StateEmpty variant="search" title={t('mcp.noMatchTitle')} description={t('common.noMatchDescription')} />
      ) : (
        <div className="agent-bindings__mcp-list">
          {shown.map((server) => {
            const installation = installations.get(server.id) ?? null;
            const mutating = runtime.isMutating(server.id);
            const bound = switches.bound.has(server.id);
            const refreshing = refresh.isRefreshing(server.id);
            return (
              <McpRuntimeRow
                key={server.id}
                server={server}
                installation={installation}
                bound={bound}
                checked={mcpSwitchChecked(bound, installation, mutating)}
                mutating={mutating}
                blocked={refreshing || switches.isBlocked(server.id, runtime.hasLoadError)}
                runtimeFailed={runtime.hasLoadError}
                canManage={props.canManage}
                switchDisabled={!props.canManage || props.runtimeChangesDisabled}
                refreshing={refreshing}
                refreshError={refresh.errorsByResourceUuid.has(server.id)}
                refreshBlockedReason={refreshBlockedReason(server.id)}
                actions={rowActions}
              />
            );
          })}
        </div>
      )}
    </section>
  );
}

import { useCallback, useRef, useState } from 'react';

import { discoverMcpTools, fetchMcpToolPage, refreshFailureDetail } from '../api';
import type { McpTool } from '../model/mcpServerCard';
import type { RefreshAllItem } from '../model/refreshAll';
import { RequestCounter } from '../model/requestCounter';
import { loadAllTools } from '../model/toolPaging';
import { EMPTY_TOOL_PANEL, type ToolPanelState } from './McpToolsPanel';

/** Tool panels by server, each guarded by its own request counter. */
export function useToolPanels() {
  const [panels, setPanels] = useState<Record<string, ToolPanelState>>({});
  const counter = useRef(new RequestCounter());

  const patch = useCallback((serverUuid: string, change: Partial<ToolPanelState>) => {
    setPanels((current) => ({ ...current, [serverUuid]: { ...(current[serverUuid] ?? EMPTY_TOOL_PANEL), ...change } }));
  }, []);

  const load = useCallback(
    (serverUuid: string) => {
      const ticket = counter.current.begin(serverUuid);
      patch(serverUuid, { isLoading: true });
      loadAllTools((page, size) => fetchMcpToolPage(serverUuid, page, size)).then(
        (tools) => counter.current.isCurrent(serverUuid, ticket) && patch(serverUuid, { tools, isLoading: false, hasLoaded: true, error: null, errorKind: null }),
        () => counter.current.isCurrent(serverUuid, ticket) && patch(serverUuid, { isLoading: false, hasLoaded: true, errorKind: 'load' }),
      );
    },
    [patch],
  );

  /** Resolves to the tools found, or to the failure's detail (null when the answer came too late). */
  const refresh = useCallback(
    async (serverUuid: string): Promise<{ ok: true; tools: McpTool[] } | { ok: false; detail: string | null } | null> => {
      const ticket = counter.current.begin(serverUuid);
      patch(serverUuid, { isLoading: true });
      try {
        const tools = await discoverMcpTools(serverUuid);
        if (!counter.current.isCurrent(serverUuid, ticket)) return null;
        patch(serverUuid, { tools, isLoading: false, hasLoaded: true, error: null, errorKind: null });
        return { ok: true, tools };
      } catch (error) {
        if (!counter.current.isCurrent(serverUuid, ticket)) return null;
        const detail = refreshFailureDetail(error);
        patch(serverUuid, { tools: [], isLoading: false, hasLoaded: true, error: detail, errorKind: 'refresh' });
        return { ok: false, detail };
      }
    },
    [patch],
  );

  const beginMany = useCallback(
    (serverUuids: string[]) => {
      const tickets = new Map(serverUuids.map((id) => [id, counter.current.begin(id)] as const));
      for (const id of serverUuids) patch(id, { isLoading: true });
      return tickets;
    },
    [patch],
  );

  const applyRefreshItem = useCallback(
    (item: RefreshAllItem, ticket: number | undefined): boolean => {
      if (ticket === undefined || !counter.current.isCurrent(item.serverUuid, ticket)) return false;
      if (item.ok) patch(item.serverUuid, { tools: item.tools, isLoading: false, hasLoaded: true, error: null, errorKind: null });
      else patch(item.serverUuid, { tools: [], isLoading: false, hasLoaded: true, error: item.reason, errorKind: 'refresh' });
      return true;
    },
    [patch],
  );

  const settle = useCallback(
    (tickets: Map<string, number>) => {
      for (const [id, ticket] of tickets) if (counter.current.isCurrent(id, ticket)) patch(id, { isLoading: false });
    },
    [patch],
  );

  const reset = useCallback((serverUuid: string) => {
    counter.current.invalidate(serverUuid);
    setPanels((current) => {
      const next = { ...current };
      delete next[serverUuid];
      return next;
    });
  }, []);

  return { panels, load, refresh, beginMany, applyRefreshItem, settle, reset };
}

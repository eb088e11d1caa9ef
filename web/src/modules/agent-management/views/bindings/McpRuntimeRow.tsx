import { memo } from 'react';

import { McpRuntimeCard, type McpRuntimeCardProps } from './McpRuntimeCard';

/** The actions of every tool-server row, by server id; one object that stays the same across renders. */
export interface McpRowActions {
  change: (id: string, wanted: boolean) => void;
  blockedClick: (id: string, wanted: boolean) => void;
  retry: (id: string) => void;
  refresh: (id: string) => void;
  resolveBlocker: () => void;
}

export type McpRuntimeRowProps = Omit<McpRuntimeCardProps, 'onChange' | 'onBlockedClick' | 'onRetry' | 'onRefresh' | 'onResolveBlocker'> & { actions: McpRowActions };

// A tool server's card that draws again only for its own state, not for every key typed into the
// view's search.
export const McpRuntimeRow = memo(function McpRuntimeRow({ actions, ...card }: McpRuntimeRowProps) {
  const id = card.server.id;
  return (
    <McpRuntimeCard
      {...card}
      onChange={(wanted) => actions.change(id, wanted)}
      onBlockedClick={(wanted) => actions.blockedClick(id, wanted)}
      onRetry={() => actions.retry(id)}
      onRefresh={() => actions.refresh(id)}
      onResolveBlocker={actions.resolveBlocker}
    />
  );
});

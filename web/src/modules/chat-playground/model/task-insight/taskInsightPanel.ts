import { mergeTaskInsights, type TaskInsightItem } from '../../../../chat';

export interface TaskInsightPanelState {
  scopeId: string;
  items: readonly TaskInsightItem[];
  isCollapsed: boolean;
  interactionMode: 'auto' | 'manual';
  hasAutoExpanded: boolean;
}

export type TaskInsightPanelAction =
  | { type: 'restore-scope'; scopeId: string; items: readonly TaskInsightItem[] }
  | { type: 'merge-items'; items: readonly TaskInsightItem[]; placement: 'prepend' | 'append' }
  | { type: 'collapse' }
  | { type: 'toggle' };

/** A scope with findings opens on them; an empty one waits closed for its first. */
export function initialTaskInsightPanelState(scopeId: string, items: readonly TaskInsightItem[] = []): TaskInsightPanelState {
  const has = items.length > 0;
  return { scopeId, items, isCollapsed: !has, interactionMode: 'auto', hasAutoExpanded: has };
}

/** The panel opens by itself once per scope, on its first findings, unless the user already chose. */
function applyItems(state: TaskInsightPanelState, items: readonly TaskInsightItem[]): TaskInsightPanelState {
  if (state.items.length === 0 && items.length === 0) return state;
  const opensNow = state.interactionMode === 'auto' && !state.hasAutoExpanded && state.items.length === 0 && items.length > 0;
  if (opensNow) return { ...state, items, isCollapsed: false, hasAutoExpanded: true };
  return { ...state, items };
}

export function reduceTaskInsightPanel(state: TaskInsightPanelState, action: TaskInsightPanelAction): TaskInsightPanelState {
  switch (action.type) {
    case 'restore-scope':
      return action.scopeId === state.scopeId ? applyItems(state, action.items) : initialTaskInsightPanelState(action.scopeId, action.items);
    case 'merge-items': {
      if (action.items.length === 0) return state;
      // Older pages form the base so the newer findings (and their status updates) win.
      const merged = action.placement === 'prepend' ? mergeTaskInsights(action.items, state.items) : mergeTaskInsights(state.items, action.items);
      return applyItems(state, merged);
    }
    case 'collapse':
      if (state.isCollapsed && state.interactionMode === 'manual') return state;
      return { ...state, interactionMode: 'manual', isCollapsed: true };
    case 'toggle':
      return { ...state, interactionMode: 'manual', isCollapsed: !state.isCollapsed };
    default:
      return state;
  }
}

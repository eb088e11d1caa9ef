import { useCallback, useEffect, useReducer, useRef } from 'react';

import type { InsightSink } from '../../model/task-insight/tapTaskInsights';
import { initialTaskInsightPanelState, reduceTaskInsightPanel, type TaskInsightPanelAction, type TaskInsightPanelState } from '../../model/task-insight/taskInsightPanel';

/** Panel states by scope, so coming back to a session shows what it showed (bounded, oldest dropped). */
const remembered = new Map<string, TaskInsightPanelState>();
const REMEMBERED_MAX = 20;

function remember(state: TaskInsightPanelState): void {
  remembered.delete(state.scopeId);
  remembered.set(state.scopeId, state);
  if (remembered.size > REMEMBERED_MAX) remembered.delete(remembered.keys().next().value as string);
}

/**
 * The task insights of one session: the conversation hands over the history's (older pages in
 * front) and the stream's (at the end) through the sink, which holds this view's receiver only
 * while the view is shown.
 */
export function useTaskInsights(input: { scopeId: string; sinkRef: InsightSink }) {
  const { scopeId, sinkRef } = input;
  const [state, dispatchRaw] = useReducer(reduceTaskInsightPanel, scopeId, (scope) => remembered.get(scope) ?? initialTaskInsightPanelState(scope));
  const stateRef = useRef(state);
  useEffect(() => {
    stateRef.current = state;
    remember(state);
  }, [state]);
  useEffect(() => {
    if (stateRef.current.scopeId !== scopeId) dispatchRaw({ type: 'restore-scope', scopeId, items: remembered.get(scopeId)?.items ?? [] });
  }, [scopeId]);
  const dispatch = useCallback((action: TaskInsightPanelAction) => dispatchRaw(action), []);
  useEffect(() => {
    sinkRef.current = (items, placement) => dispatchRaw({ type: 'merge-items', items, placement });
    return () => {
      sinkRef.current = undefined;
    };
  }, [sinkRef]);
  return { state, dispatch };
}

import { useCallback, useEffect, useReducer, useRef } from 'react';

import { subscribeSessionStream, taskInsightItemsOf, type TaskInsightItem } from '../../../../chat';
import { initialTaskInsightPanelState, reduceTaskInsightPanel, type TaskInsightPanelAction, type TaskInsightPanelState } from '../../model/task-insight/taskInsightPanel';

/** Panel states by scope, so coming back to a session shows what it showed (bounded, oldest dropped). */
const remembered = new Map<string, TaskInsightPanelState>();
const REMEMBERED_MAX = 20;

function remember(state: TaskInsightPanelState): void {
  remembered.delete(state.scopeId);
  remembered.set(state.scopeId, state);
  if (remembered.size > REMEMBERED_MAX) remembered.delete(remembered.keys().next().value as string);
}

export type InsightSink = { current: ((items: readonly TaskInsightItem[], placement: 'prepend' | 'append') => void) | undefined };

/**
 * The task insights of one session: the history's in front, the live stream's at the end. The live
 * subscription runs only while the view is shown and the conversation follows the stream.
 */
export function useTaskInsights(input: { scopeId: string; sessionUuid: string; live: boolean; sinkRef: InsightSink }) {
  const { scopeId, sessionUuid, live, sinkRef } = input;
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
  useEffect(() => {
    if (!live) return undefined;
    const subscription = subscribeSessionStream(sessionUuid);
    let open = true;
    void (async () => {
      try {
        for await (const event of subscription) {
          if (!open) break;
          const items = taskInsightItemsOf(event);
          if (items.length > 0) dispatchRaw({ type: 'merge-items', items, placement: 'append' });
        }
      } catch {
        // The conversation reports a failed stream; the panel keeps what it has.
      }
    })();
    return () => {
      open = false;
      void subscription.return();
    };
  }, [live, sessionUuid]);
  return { state, dispatch };
}

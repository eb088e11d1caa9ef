import { useEffect, useState, useSyncExternalStore } from 'react';

import { appConfig } from '../../../../config';
import { subscribeUserEvents } from '../../../../events';
import { useSessionStore } from '../../../../session/sessionStore';
import { deleteTaskSession, fetchTaskSummaries, loadAgentTasks } from '../api';
import { AgentTaskStore, type AgentTaskSnapshot } from '../model/agentTaskStore';
import { SESSION_EVENT_TYPES } from '../model/sessionEventPatch';
import type { TaskGroup } from '../model/taskLists';
import { publishTaskStore } from './agentTaskBridge';

export const FIRST_REFRESH_MS = 12_000;
export const REFRESH_EVERY_MS = 15_000;

/** The task store of one agent, live: first pages, user events and periodic refreshes. */
export function useAgentTaskStore(agentUuid: string): { store: AgentTaskStore; snapshot: AgentTaskSnapshot } {
  const [store] = useState(
    () =>
      new AgentTaskStore(agentUuid, {
        load: loadAgentTasks,
        summaries: (uuids) => fetchTaskSummaries(uuids),
        remove: deleteTaskSession,
        summaryEnabled: appConfig.taskSessionSummaryEnabled,
      }),
  );
  const snapshot = useSyncExternalStore(store.subscribe, store.getSnapshot);
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid);

  useEffect(() => {
    store.start();
    const unpublish = publishTaskStore(store);
    return () => {
      unpublish();
      store.dispose();
    };
  }, [store]);

  useEffect(() => subscribeUserEvents({ workspaceUuid, eventTypes: SESSION_EVENT_TYPES, onEvent: (event) => store.handleEvent(event) }), [store, workspaceUuid]);

  const activeNeeds = store.refreshNeeded('active');
  const completedNeeds = store.refreshNeeded('completed');
  useRefreshSchedule(activeNeeds, store, 'active');
  useRefreshSchedule(completedNeeds, store, 'completed');
  return { store, snapshot };
}

/** While needed: a first refresh 12 s after the need began, then one every 15 s. */
function useRefreshSchedule(needed: boolean, store: AgentTaskStore, group: TaskGroup): void {
  useEffect(() => {
    if (!needed) return;
    let interval: ReturnType<typeof setInterval> | undefined;
    const first = setTimeout(() => {
      void store.refresh(group);
      interval = setInterval(() => void store.refresh(group), REFRESH_EVERY_MS);
    }, FIRST_REFRESH_MS);
    return () => {
      clearTimeout(first);
      if (interval) clearInterval(interval);
    };
  }, [needed, store, group]);
}

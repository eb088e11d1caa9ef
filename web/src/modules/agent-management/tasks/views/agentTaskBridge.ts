import { useSyncExternalStore } from 'react';

import type { AgentTaskStore } from '../model/agentTaskStore';
import type { TaskPatch } from '../model/taskOverlays';

// The chat of an open task reports back to the task list of the same agent: messages sent,
// replies running and settling, titles and statuses. The list publishes its live store here;
// the chat finds it by agent without the two sharing a parent.

export interface TaskEditRequest {
  requestId: number;
  returnFocusElement: HTMLElement | null;
  sessionUuid: string;
}

const stores = new Map<string, AgentTaskStore>();
let editRequest: TaskEditRequest | null = null;
let nextEditRequest = 1;
const listeners = new Set<() => void>();
const notify = () => {
  for (const listener of listeners) listener();
};

export function publishTaskStore(store: AgentTaskStore): () => void {
  stores.set(store.agentUuid, store);
  notify();
  return () => {
    if (stores.get(store.agentUuid) === store) stores.delete(store.agentUuid);
    notify();
  };
}

export function requestTaskEdit(sessionUuid: string, returnFocusElement: HTMLElement | null): void {
  editRequest = { requestId: nextEditRequest++, returnFocusElement, sessionUuid };
  notify();
}

/** Drops the edit request once its task is no longer the open chat. */
export function dropTaskEditRequestUnless(sessionUuid: string | null): void {
  if (editRequest && editRequest.sessionUuid !== sessionUuid) {
    editRequest = null;
    notify();
  }
}

const subscribe = (listener: () => void) => {
  listeners.add(listener);
  return () => listeners.delete(listener);
};

export interface AgentTaskCallbacks {
  onUserMessageSubmitted: (sessionUuid: string, text: string) => void;
  onAgentReplyRunningChange: (sessionUuid: string, running: boolean, settledReplyRunIds?: readonly string[]) => void;
  onAgentReplySettled: (sessionUuid: string) => void;
  onTaskUpdated: (patch: TaskPatch) => void;
  onTaskEditRequestHandled: (requestId: number) => void;
  taskEditRequest: TaskEditRequest | null;
}

/** What the chat of an agent's task calls back with; harmless while no task list is shown. */
export function useAgentTaskCallbacks(agentUuid: string): AgentTaskCallbacks {
  const request = useSyncExternalStore(subscribe, () => editRequest);
  const store = () => stores.get(agentUuid);
  return {
    onUserMessageSubmitted: (session, text) => store()?.userMessageSubmitted(session, text),
    onAgentReplyRunningChange: (session, running, settled = []) => store()?.replyRunningChanged(session, running, settled),
    onAgentReplySettled: (session) => store()?.replySettled(session),
    onTaskUpdated: (patch) => store()?.updateTask(patch),
    onTaskEditRequestHandled: (requestId) => {
      if (editRequest?.requestId === requestId) {
        editRequest = null;
        notify();
      }
    },
    taskEditRequest: request,
  };
}

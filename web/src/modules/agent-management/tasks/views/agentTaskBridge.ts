import { useSyncExternalStore } from 'react';

import type { JsonRecord, ModelConfig } from '../../../../chat';
import { appConfig } from '../../../../config';
import { useLocale } from '../../../../i18n';
import { useSessionStore } from '../../../../session/sessionStore';
import { toast } from '../../../../ui';
import { createTaskSession } from '../api';
import { agentTaskItemOf } from '../model/agentTaskItem';
import type { AgentTaskStore } from '../model/agentTaskStore';
import { completeCreatedSession, DRAFT_SESSION_ERROR, taskCreationBody } from '../model/taskCreation';
import type { TaskPatch } from '../model/taskOverlays';
import { useTaskDraftEmptyState, type TaskDraftEmptyState } from './taskDraftEmptyState';

// The chat of an open task reports back to the task list of the same agent: messages sent,
// replies running and settling, titles and statuses. The list publishes its live store here;
// the chat finds it by agent without the two sharing a parent.

export interface TaskEditRequest {
  requestId: number;
  returnFocusElement: HTMLElement | null;
  sessionUuid: string;
}

const stores = new Map<string, AgentTaskStore>();

/** What the shown task list of an agent allows and does for a new task. */
export interface TaskListHandlers {
  canCreate: boolean;
  open: (sessionUuid: string) => void;
  /** The chat shows the new-task draft: a task was started, or there is none yet and one may be. */
  draftMode: boolean;
}
const handlers = new Map<string, TaskListHandlers>();
let prepared: { agentUuid: string; draftTaskKey: string; request: Promise<JsonRecord> } | null = null;
let editRequest: TaskEditRequest | null = null;
let nextEditRequest = 1;
/** The session created for a draft's first message and opened while that message is on its way. */
export interface DraftSessionHandoff {
  draftTaskKey: string;
  sessionUuid: string;
  title: string;
}
let handoff: (DraftSessionHandoff & { agentUuid: string }) | null = null;
/** Raised when a task opens or a new one starts: the chat's composer takes the focus. */
let composerFocusCount = 0;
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

export function taskStoreOf(agentUuid: string): AgentTaskStore | undefined {
  return stores.get(agentUuid);
}

/** Follows the agent's live store: its changes, and a store coming or going. */
export function subscribeTaskStores(agentUuid: string, listener: () => void): () => void {
  let current: AgentTaskStore | undefined;
  let unsubscribe = () => {};
  const follow = () => {
    const next = stores.get(agentUuid);
    if (next !== current) {
      unsubscribe();
      current = next;
      unsubscribe = next ? next.subscribe(listener) : () => {};
    }
    listener();
  };
  current = stores.get(agentUuid);
  if (current) unsubscribe = current.subscribe(listener);
  listeners.add(follow);
  return () => {
    listeners.delete(follow);
    unsubscribe();
  };
}

export function publishTaskListHandlers(agentUuid: string, value: TaskListHandlers): () => void {
  handlers.set(agentUuid, value);
  notify();
  return () => {
    if (handlers.get(agentUuid) === value) handlers.delete(agentUuid);
    notify();
  };
}

export interface DraftSessionChoice {
  modelIntelligence?: unknown;
  modelConfig?: ModelConfig;
}

export interface CreationTexts {
  name: string;
  failed: string;
}

/**
 * Creates the session of a new task. A prepared creation (just before sending) is reused for
 * the same draft; the created row joins the list only while the same agent and workspace show.
 */
export async function createDraftSession(agentUuid: string, choice: DraftSessionChoice, draftTaskKey: string | null, texts: CreationTexts, handoffKey?: string): Promise<JsonRecord> {
  const store = stores.get(agentUuid);
  if (!store || !handlers.get(agentUuid)?.canCreate) throw new Error(DRAFT_SESSION_ERROR);
  if (draftTaskKey && prepared?.agentUuid === agentUuid && prepared.draftTaskKey === draftTaskKey) return prepared.request;
  const workspace = useSessionStore.getState().currentWorkspaceUuid;
  const body = taskCreationBody({ agentUuid, name: texts.name, ...choice });
  const request = createTaskSession(body).then((reply) => completeCreatedSession(reply, body, { nowMs: Date.now(), corvanta: appConfig.isCorvantaPlatform }));
  if (draftTaskKey) prepared = { agentUuid, draftTaskKey, request };
  let record: JsonRecord;
  try {
    record = await request;
  } catch {
    if (draftTaskKey) {
      if (prepared?.request === request) prepared = null;
    } else {
      toast.error(texts.failed);
    }
    throw new Error(DRAFT_SESSION_ERROR);
  }
  if (stores.get(agentUuid) === store && useSessionStore.getState().currentWorkspaceUuid === workspace) {
    const item = agentTaskItemOf(record);
    if (item) store.addCreated(item);
    if (!draftTaskKey && item) {
      // The chat keeps the draft, its message on the way, while the list opens the session.
      if (handoffKey) {
        handoff = { agentUuid, draftTaskKey: handoffKey, sessionUuid: item.sessionUuid, title: item.title };
        notify();
      }
      handlers.get(agentUuid)?.open(item.sessionUuid);
    }
  }
  return record;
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

/** Drops the draft hand-off once its session is no longer the open chat (or was deleted). */
export function dropDraftHandoffUnless(sessionUuid: string | null): void {
  if (handoff && handoff.sessionUuid !== sessionUuid) {
    handoff = null;
    notify();
  }
}

export function requestComposerFocus(): void {
  composerFocusCount += 1;
  notify();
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
  /**
   * Creates the session of the draft when its first message is sent and opens it, handing the
   * draft of that key over to it; fails with "Unable to create workspace task session.".
   */
  onDraftSessionCreate: (choice: DraftSessionChoice, draftTaskKey?: string) => Promise<JsonRecord>;
  /** The same, just before sending; one request per draft. */
  onPrepareDraftSession: (draftTaskKey: string, choice: DraftSessionChoice) => Promise<JsonRecord>;
  /** The draft's empty state while the chat shows the new-task draft, else null. */
  draftEmptyState: TaskDraftEmptyState | null;
  /** The same empty state whatever the list shows, for a draft kept on its created session. */
  draftHero: TaskDraftEmptyState;
  draftSessionHandoff: DraftSessionHandoff | null;
  /** The composer focus counter as text once it was raised. */
  composerFocusRequestKey: string | undefined;
}

/** What the chat of an agent's task calls back with; harmless while no task list is shown. */
export function useAgentTaskCallbacks(agentUuid: string): AgentTaskCallbacks {
  const request = useSyncExternalStore(subscribe, () => editRequest);
  const draftMode = useSyncExternalStore(subscribe, () => handlers.get(agentUuid)?.draftMode ?? false);
  const draftHandoff = useSyncExternalStore(subscribe, () => (handoff?.agentUuid === agentUuid ? handoff : null));
  const focusCount = useSyncExternalStore(subscribe, () => composerFocusCount);
  const draftEmptyState = useTaskDraftEmptyState();
  const { t } = useLocale('agents');
  const { t: tTask } = useLocale('task-management');
  const texts = { name: t('workspace.newTaskTitle'), failed: tTask('createTask.submitError') };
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
    onDraftSessionCreate: (choice, handoffKey) => createDraftSession(agentUuid, choice, null, texts, handoffKey),
    onPrepareDraftSession: (draftTaskKey, choice) => createDraftSession(agentUuid, choice, draftTaskKey, texts),
    draftEmptyState: draftMode ? draftEmptyState : null,
    draftHero: draftEmptyState,
    draftSessionHandoff: draftHandoff,
    composerFocusRequestKey: focusCount > 0 ? String(focusCount) : undefined,
  };
}

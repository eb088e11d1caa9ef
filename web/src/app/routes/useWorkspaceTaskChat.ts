import { useCallback, useRef, useState } from 'react';

import { useAgentTaskCallbacks, useAgentTaskInputs, type AgentTaskCallbacks, type DraftSessionChoice, type TaskDraftEmptyState } from '../../modules/agent-management';
import type { ChatPlaygroundPageProps } from '../../modules/chat-playground';

// Every draft gets a key of its own for the page's life, so a new task never picks up the session
// prepared for, or created by, an earlier draft.
let draftSerial = 0;

type TaskPageProps = Pick<
  ChatPlaygroundPageProps,
  | 'draftTaskKey'
  | 'onDraftSessionCreate'
  | 'onPrepareDraftSession'
  | 'takeInitialDraftMessage'
  | 'onUserMessageSubmitted'
  | 'onAgentReplyRunningChange'
  | 'onAgentReplySettled'
  | 'onTaskUpdated'
  | 'taskEditRequest'
  | 'onTaskEditRequestHandled'
  | 'draftSessionHandoff'
  | 'composerFocusRequestKey'
  | 'sessionReplyRunSnapshots'
  | 'sessionTitlePatch'
>;

/** The uuid of a created session; the list never hands out a record without one. */
export function createdSessionUuid(record: Readonly<Record<string, unknown>>): string {
  const uuid = typeof record.session_uuid === 'string' ? record.session_uuid.trim() : '';
  if (!uuid) throw new Error('Unable to create workspace task session.');
  return uuid;
}

/** The task list's callbacks in the shapes the chat page declares. */
export function taskPageProps(callbacks: AgentTaskCallbacks, draftTaskKey: string): Omit<TaskPageProps, 'takeInitialDraftMessage' | 'sessionReplyRunSnapshots' | 'sessionTitlePatch'> {
  const request = callbacks.taskEditRequest;
  return {
    draftTaskKey,
    draftSessionHandoff: callbacks.draftSessionHandoff ?? undefined,
    composerFocusRequestKey: callbacks.composerFocusRequestKey,
    onDraftSessionCreate: async (choice: DraftSessionChoice) => createdSessionUuid(await callbacks.onDraftSessionCreate(choice, draftTaskKey)),
    onPrepareDraftSession: async (choice: DraftSessionChoice) => createdSessionUuid(await callbacks.onPrepareDraftSession(draftTaskKey, choice)),
    onUserMessageSubmitted: callbacks.onUserMessageSubmitted,
    onAgentReplyRunningChange: (sessionUuid, running, settledReplyRunIds) => callbacks.onAgentReplyRunningChange(sessionUuid, running, settledReplyRunIds),
    onAgentReplySettled: (sessionUuid) => callbacks.onAgentReplySettled(sessionUuid),
    onTaskUpdated: (update) =>
      callbacks.onTaskUpdated({
        sessionUuid: update.sessionUuid,
        ...(update.name !== undefined ? { title: update.name } : {}),
        ...(update.status !== undefined ? { status: update.status } : {}),
        ...(update.description !== undefined ? { description: update.description } : {}),
        ...(update.updatedAt !== undefined ? { updatedAt: update.updatedAt } : {}),
      }),
    taskEditRequest: request ? { id: request.requestId, sessionUuid: request.sessionUuid } : undefined,
    onTaskEditRequestHandled: (id) => {
      if (typeof id === 'number') callbacks.onTaskEditRequestHandled(id);
    },
  };
}

/**
 * What the workspace's chat needs from the agent's task list: the draft of a new task (its key, its
 * hero, the first message handed over once) and the callbacks that keep the list current.
 */
export function useWorkspaceTaskChat(
  agentUuid: string,
  sessionUuid: string | null,
  pendingFirstMessage: string | null,
  /** A run session (of a scheduled task or a webhook): its title is its run's, not a task row's. */
  runSession = false,
): { draftEmptyState: TaskDraftEmptyState | null; draftTaskKey: string; pageProps: TaskPageProps; handsOffDraft: boolean } {
  const callbacks = useAgentTaskCallbacks(agentUuid);
  const inputs = useAgentTaskInputs(agentUuid, sessionUuid);
  const handoff = callbacks.draftSessionHandoff?.sessionUuid === sessionUuid ? callbacks.draftSessionHandoff : null;
  const titlePatch = inputs.sessionTitlePatch ?? (handoff ? { sessionUuid: handoff.sessionUuid, title: handoff.title, updatedAt: null } : null);
  const drafting = !sessionUuid && callbacks.draftEmptyState !== null;
  const [draft, setDraft] = useState(() => ({ drafting, serial: ++draftSerial }));
  if (draft.drafting !== drafting) setDraft({ drafting, serial: drafting ? ++draftSerial : draft.serial });
  const draftTaskKey = `agent-task:${agentUuid}:${draft.serial}`;
  // A first message from another view goes into the composer once.
  const handedOut = useRef<string | null>(null);
  const takeInitialDraftMessage = useCallback(() => {
    if (!pendingFirstMessage || handedOut.current === pendingFirstMessage) return undefined;
    handedOut.current = pendingFirstMessage;
    return { text: pendingFirstMessage, mentionEntities: [] };
  }, [pendingFirstMessage]);
  // The draft kept on its created session is this page's own draft: the page stays as it is.
  const handsOffDraft = handoff?.draftTaskKey === draftTaskKey;
  return {
    draftEmptyState: drafting ? callbacks.draftEmptyState : handsOffDraft ? callbacks.draftHero : null,
    draftTaskKey,
    handsOffDraft,
    pageProps: {
      ...taskPageProps(callbacks, draftTaskKey),
      takeInitialDraftMessage,
      sessionReplyRunSnapshots: inputs.sessionReplyRunSnapshots,
      ...(titlePatch && !runSession ? { sessionTitlePatch: titlePatch } : {}),
    },
  };
}

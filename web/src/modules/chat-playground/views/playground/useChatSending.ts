import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import {
  cancelChatRound,
  isTerminalReplyRunStatus,
  localUserMessage,
  runChatRound,
  type ChatMessage,
  type ChatParticipant,
  type ChatRoundOperation,
  type ReasoningOperationType,
  type ChatSendPayload,
  type SendMessageResult,
} from '../../../../chat';
import { toast } from '../../../../ui';
import { queuePreviewText } from '../../model/composer/composerKeys';
import { DeferredReasoning } from '../../model/list-merge/roundOperations';
import { equivalenceKeyOf } from '../../model/list-merge/message-keys';
import { hasActiveRun } from '../../model/rounds/activeRuns';
import { applyRoundOperation } from '../../model/rounds/applyRoundOperation';
import { addSendEcho, hasSendEcho, removeSendEcho, type SendEchoMarks } from '../../model/session-cache/sendEcho';
import { sessionQueues, type QueuedTask } from './executionQueues';
import { activeHostRuns, requestOfHostRun, type HostReplyRun } from '../../model/live/hostReplyRuns';

/** Updates of a live answer land together, at most every 160 ms; the latest wins. */
export const ROUND_UPDATE_COALESCE_MS = 160;

type Mutate = (change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => void;

export interface SendingInput {
  sessionUuid: string;
  currentAuthorId: string;
  participants: readonly ChatParticipant[];
  messages: readonly ChatMessage[];
  mutate: Mutate;
  /** The page may start rounds: bootstrap done, nothing loading. */
  ready: boolean;
  /** The host's reply runs of the session: one still active counts as a running answer. */
  hostReplyRuns?: readonly HostReplyRun[] | undefined;
  onSettled?: () => void;
}

/** The reasoning operations share one shape; the page tells them apart by their `type`. */
type ReasoningOperation = Extract<ChatRoundOperation, { type: ReasoningOperationType }>;

function settlesRound(operation: ChatRoundOperation): boolean {
  return operation.type === 'append-summary' || operation.type === 'fail-user' || operation.type === 'cancel-reasoning' || operation.type === 'fail-reasoning';
}


/**
 * The page's sending: rounds of the engine's driver applied to the list, the execution queue
 * while an answer runs, retry of failed sends, stop (one cancel per request).
 */
export function useChatSending(input: SendingInput) {
  const { t } = useTranslation('chat');
  const { sessionUuid, mutate } = input;
  const [roundRunning, setRoundRunning] = useState(false);
  const [queue, setQueue] = useState<readonly QueuedTask[]>(() => sessionQueues.get(sessionUuid));
  const latest = useRef(input);
  useLayoutEffect(() => {
    latest.current = input;
  });
  const roundId = useRef(0);
  const abort = useRef<AbortController | null>(null);
  const deferred = useRef(new DeferredReasoning());
  const pending = useRef(new Map<string, ReasoningOperation>());
  const flushTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const sentRequests = useRef(new Set<string>());
  const echoes = useRef<SendEchoMarks>(new Map());
  const payloads = useRef(new Map<string, ChatSendPayload>());
  const boundRequest = useRef<string | undefined>(undefined);
  const stopWanted = useRef(false);
  const hostStopWanted = useRef(false);
  const cancelling = useRef(new Set<string>());
  const retrying = useRef(new Set<string>());
  const [settledRequests, setSettledRequests] = useState<ReadonlySet<string>>(() => new Set());

  const flush = useCallback(() => {
    clearTimeout(flushTimer.current);
    flushTimer.current = undefined;
    if (pending.current.size === 0) return;
    const updates = [...pending.current.values()];
    pending.current.clear();
    mutate((list) => updates.reduce((next, operation) => applyRoundOperation(next, operation, deferred.current).list, list));
  }, [mutate]);

  const cancelRequest = useCallback(
    (request: string) => {
      if (cancelling.current.has(request)) return;
      cancelling.current.add(request);
      cancelChatRound(sessionUuid, request).catch(() => {
        cancelling.current.delete(request);
        toast.error(t('page.cancelActionError'));
      });
    },
    [sessionUuid, t],
  );

  const startRound = useCallback(
    async (payload: ChatSendPayload, acceptedQuestion?: SendMessageResult) => {
      const id = ++roundId.current;
      abort.current?.abort();
      flush();
      const controller = new AbortController();
      abort.current = controller;
      boundRequest.current = undefined;
      stopWanted.current = false;
      setRoundRunning(true);
      const optimistic = localUserMessage({
        authorId: input.currentAuthorId,
        content: payload.content,
        attachments: payload.attachments,
        ...(payload.pendingAttachments ? { pendingAttachments: payload.pendingAttachments } : {}),
        mentionedTargetIds: payload.mentionedTargetIds,
      });
      payloads.current.set(optimistic.id, payload);
      const echo = equivalenceKeyOf(optimistic);
      if (echo) addSendEcho(echoes.current, echo);
      // Shown with the press's own render: from the driver it would come a microtask later, as a
      // second render of the page between the press and the answer.
      const shown: ChatRoundOperation = { type: 'append-user', message: optimistic };
      mutate((list) => applyRoundOperation(list, shown, deferred.current).list);
      try {
        const rounds = runChatRound({
          sessionUuid,
          currentAuthorId: input.currentAuthorId,
          payload,
          participants: [...latest.current.participants],
          translate: t,
          signal: controller.signal,
          optimisticUserMessage: optimistic,
          ...(acceptedQuestion ? { acceptedQuestion } : {}),
          onRequestBound: (request) => {
            sentRequests.current.add(request);
            boundRequest.current = request;
            // A stop pressed before the send was answered goes out now.
            if (stopWanted.current) cancelRequest(request);
          },
        });
        for await (const operation of rounds) {
          if (roundId.current !== id) break;
          if (operation.type === 'append-user' && operation.message === optimistic) continue;
          if (operation.type === 'update-reasoning') {
            const update = operation as ReasoningOperation;
            const renamed = update.patch.id !== undefined && update.patch.id !== update.messageId;
            if (renamed) {
              flush();
              mutate((list) => applyRoundOperation(list, update, deferred.current).list);
              continue;
            }
            pending.current.set(update.messageId, update);
            flushTimer.current ??= setTimeout(flush, ROUND_UPDATE_COALESCE_MS);
            continue;
          }
          flush();
          if (operation.type === 'sync-user' || operation.type === 'fail-user') {
            if (echo && operation.type === 'fail-user') removeSendEcho(echoes.current, echo);
          }
          mutate((list) => applyRoundOperation(list, operation, deferred.current).list);
          if (operation.type === 'complete-reasoning' || operation.type === 'cancel-reasoning' || operation.type === 'fail-reasoning') cancelling.current.clear();
          if (settlesRound(operation)) {
            // The answer is in (or ended): the page is free again even while the driver tidies up.
            const request = boundRequest.current;
            if (request) setSettledRequests((now) => new Set([...now, request]));
            setRoundRunning(false);
            latest.current.onSettled?.();
          }
        }
      } catch {
        // The driver ends its own rounds; a failure here leaves the list as the last operation made it.
      } finally {
        if (roundId.current === id) {
          flush();
          abort.current = null;
          boundRequest.current = undefined;
          setRoundRunning(false);
        }
      }
    },
    [sessionUuid, input.currentAuthorId, t, flush, mutate, cancelRequest],
  );

  // Read once per list: the page renders on every frame of the reader's scrolling (seen marks).
  const { hostReplyRuns } = input;
  const activeRun = useMemo(
    () => hasActiveRun(input.messages, settledRequests) || activeHostRuns(hostReplyRuns, input.messages, settledRequests).length > 0,
    [input.messages, settledRequests, hostReplyRuns],
  );
  const isTaskRunning = roundRunning || activeRun;

  const onSendMessage = useCallback(
    (payload: ChatSendPayload): boolean => {
      if (isTaskRunning || !latest.current.ready) {
        const task: QueuedTask = { id: sessionQueues.nextId(), createdAt: Date.now(), payload, sessionUuid, previewText: queuePreviewText(payload.text) };
        setQueue(sessionQueues.push(sessionUuid, task));
        return true;
      }
      void startRound(payload);
      return true;
    },
    [isTaskRunning, sessionUuid, startRound],
  );

  // The first queued message starts by itself once nothing runs.
  useEffect(() => {
    if (!input.ready || isTaskRunning || queue.length === 0) return undefined;
    // Started on the next tick, so a round that is just settling is not overtaken.
    const timer = setTimeout(() => {
      const first = sessionQueues.get(sessionUuid)[0];
      if (!first) return;
      setQueue(sessionQueues.shift(sessionUuid));
      void startRound(first.payload, first.acceptedQuestion);
    }, 0);
    return () => clearTimeout(timer);
  }, [input.ready, isTaskRunning, queue, sessionUuid, startRound]);

  const onRemoveQueuedTask = useCallback((id: string) => setQueue(sessionQueues.remove(sessionUuid, id)), [sessionUuid]);

  const onStopRunningTask = useCallback(() => {
    const messages = latest.current.messages;
    const streaming = [...messages].reverse().find((message) => message.status === 'streaming' && (message.replyToMessageId || message.replyRuns?.length));
    const request =
      streaming?.replyToMessageId ??
      streaming?.replyRuns?.find((run) => !isTerminalReplyRunStatus(run.status))?.requestMessageUuid ??
      boundRequest.current ??
      requestOfHostRun(latest.current.hostReplyRuns, messages);
    if (request) {
      cancelRequest(request);
      return;
    }
    // The send is not answered yet: the stop goes out as soon as the request is known.
    if (roundRunning) stopWanted.current = true;
    // A run only the host knows of: its request is cancelled once the list shows the run.
    else if (activeHostRuns(latest.current.hostReplyRuns, messages).length > 0) hostStopWanted.current = true;
  }, [cancelRequest, roundRunning]);

  useEffect(() => {
    if (!hostStopWanted.current) return;
    if (activeHostRuns(input.hostReplyRuns, input.messages).length === 0) {
      hostStopWanted.current = false;
      return;
    }
    const request = requestOfHostRun(input.hostReplyRuns, input.messages);
    if (!request) return;
    hostStopWanted.current = false;
    cancelRequest(request);
  }, [input.hostReplyRuns, input.messages, cancelRequest]);

  const onRetryMessage = useCallback(
    (message: ChatMessage) => {
      const payload = payloads.current.get(message.id);
      if (!payload || retrying.current.has(message.id)) return;
      retrying.current.add(message.id);
      const id = roundId.current;
      mutate((list) => list.filter((entry) => entry.id !== message.id));
      setTimeout(() => {
        retrying.current.delete(message.id);
        if (roundId.current === id || !roundRunning) onSendMessage(payload);
      }, 0);
    },
    [mutate, onSendMessage, roundRunning],
  );

  /** Live messages the page's own round already shows stay out of the list. */
  const liveFilter = useCallback((message: ChatMessage): boolean => {
    const request = message.replyToMessageId;
    if (request && sentRequests.current.has(request)) {
      const finished = message.presentation === 'summary' || (message.presentation === 'reasoning' && message.status === 'sent');
      if (!finished && message.runtimeNotice?.kind !== 'config_activation') return false;
    }
    if (!message.presentation && message.authorId === latest.current.currentAuthorId) {
      if (message.messageUuid && sentRequests.current.has(message.messageUuid)) return true;
      const key = equivalenceKeyOf(message);
      if (key && hasSendEcho(echoes.current, key)) return false;
    }
    return true;
  }, []);

  // Leaving the session (or the page) ends its round.
  useEffect(
    () => () => {
      roundId.current += 1;
      abort.current?.abort(new DOMException('Chat round disconnected', 'AbortError'));
      clearTimeout(flushTimer.current);
    },
    [sessionUuid],
  );

  const queueEntries = useMemo(() => queue.map((task) => ({ id: task.id, createdAt: task.createdAt, previewText: task.previewText, targetLabel: task.targetLabel })), [queue]);

  /** A message already accepted elsewhere (a new task's first message) is followed by a round. */
  const followAccepted = useCallback((payload: ChatSendPayload, accepted: SendMessageResult) => void startRound(payload, accepted), [startRound]);

  return { followAccepted, onSendMessage, onStopRunningTask, onRemoveQueuedTask, onRetryMessage, isTaskRunning, roundRunning, queue: queueEntries, liveFilter };
}

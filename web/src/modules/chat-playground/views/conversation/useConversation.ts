import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { SessionStreamFailedError, disconnectSessionStream, getSessionRuntimeNotices, loadSessionDetail, setSessionStreamCursor, type ChatMessage, type ChatParticipant, type ChatSessionDetail } from '../../../../chat';
import {
  clearHistoryLoaderInflight,
  DEMO_SESSION_ID,
  fixtureConversation,
  loadSessionMessages,
  loadSessionMessagesAfter,
  openSessionMessageStream,
  projectSessionStream,
} from '../../../../chat/history';
import { appendMessages, prependHistory } from '../../model/list-merge/appendMessages';
import { searchOlderPages, type OlderPage } from '../../model/navigation/olderPageSearch';
import { anchorIdOf } from '../message-list/listItems';
import { isLocalOptimisticMessage } from '../../model/list-merge/message-keys';
import { ReadPositions, initialScrollTarget, readIdOf, type ReadEntry, type ScrollTarget } from '../../model/read-state/readProgress';
import { readScrollAnchor, readSeenMark, readStateScope, type ReadStateScope } from '../../model/read-state/readStorage';
import { ReadTracker, type ViewportState } from '../../model/read-state/readTracker';
import { fetchSessionReadState, markSessionRead, type SessionReadState } from '../../model/read-state/sessionReadState';
import { chatSnapshotCache, watchWorkspaceForChatCaches } from '../../model/session-cache/chatCaches';
import { checkSnapshotReusable, readSessionSnapshot, storeSessionSnapshot, stripStaleRuns } from '../../model/session-cache/sessionSnapshots';
import { forwardSessionStatus } from '../../model/header/chatHeaderRules';
import { tapTaskInsights, type InsightSink } from '../../model/task-insight/tapTaskInsights';
import { placeTaskCloseDivider, withoutTaskCloseDividers } from '../../model/taskCloseDivider';
import type { HostReplyRun } from '../../model/live/hostReplyRuns';

export const HISTORY_PAGE_SIZE = 20;

export interface ConversationInput {
  sessionUuid: string;
  /** Live messages the page's own round already shows are left out (false skips). */
  liveFilter?: { current: ((message: ChatMessage) => boolean) | undefined } | undefined;
  targetMessageId?: string | undefined;
  entry?: ReadEntry | undefined;
  workspaceUuid?: string | undefined;
  userUuid?: string | undefined;
  currentAuthorId: string;
  /** Receives the task insights of history pages (older pages in front) and of the stream. */
  insightSink?: InsightSink | undefined;
  /** The host's reply runs of the session: a cached snapshot showing one of them running after it ended is not reused. */
  hostReplyRuns?: readonly HostReplyRun[] | undefined;
}

export interface ConversationState {
  messages: readonly ChatMessage[];
  participants: readonly ChatParticipant[];
  title?: string | undefined;
  hasMoreHistory: boolean;
  historyBeforeId?: string | undefined;
  isLoadingInitial: boolean;
  isLoadingHistory: boolean;
  historyError?: string | undefined;
  readState?: SessionReadState | undefined;
  detail?: ChatSessionDetail | undefined;
  detailFailed?: boolean;
  /** The live stream failed; what is shown may be cut short until it reconnects. */
  liveStopped?: boolean;
  bootstrapped?: boolean;
  focus?: { messageId: string; offsetTop?: number | undefined; key: number } | undefined;
  demo: boolean;
}

const HISTORY_MERGE = { collapseEquivalentCurrentAuthorMessages: true, collapseEquivalentProcessMessages: true, isEquivalentCurrentAuthorMessageCandidate: isLocalOptimisticMessage };

function withoutEmptyFinishedReasoning(messages: readonly ChatMessage[]): ChatMessage[] {
  return messages.filter((message) => !(message.presentation === 'reasoning' && message.status === 'sent' && message.content.nodes.length === 0 && !(message.replyRuns?.length) && !(message.subagents?.length)));
}

function initialState(input: ConversationInput, translate: (key: string) => string): ConversationState {
  if (input.sessionUuid === DEMO_SESSION_ID) {
    return { messages: fixtureConversation(DEMO_SESSION_ID, translate), participants: [], hasMoreHistory: false, isLoadingInitial: false, isLoadingHistory: false, demo: true };
  }
  const snapshot = readSessionSnapshot(chatSnapshotCache, input.sessionUuid);
  const reuse = checkSnapshotReusable(snapshot, input.hostReplyRuns);
  return {
    messages: snapshot && reuse.reusable ? snapshot.messages : [],
    participants: [],
    hasMoreHistory: snapshot?.hasMoreHistory ?? false,
    historyBeforeId: snapshot?.historyBeforeId,
    readState: snapshot?.readState,
    isLoadingInitial: !snapshot,
    isLoadingHistory: false,
    demo: false,
  };
}

function containsTarget(messages: readonly ChatMessage[], id: string): boolean {
  return messages.some((message) => readIdOf(message) === id || message.id === id || message.messageUuid === id);
}

/**
 * One read-only conversation: the cached snapshot painted at once, then the bootstrap (history,
 * detail, read state), the live stream merged in, and reading tracked as the reader scrolls.
 */
export function useConversation(input: ConversationInput) {
  const { t } = useTranslation('chat');
  watchWorkspaceForChatCaches();
  const [state, setState] = useState<ConversationState>(() => initialState(input, t));
  const stateRef = useRef(state);
  useLayoutEffect(() => {
    stateRef.current = state;
  }, [state]);
  const epoch = useRef(0);
  const trackerRef = useRef<ReadTracker | null>(null);
  const reconnectRef = useRef<(() => void) | undefined>(undefined);
  const atBottomRef = useRef(true);
  const scope = useMemo<ReadStateScope | undefined>(() => readStateScope(input.workspaceUuid, input.userUuid, input.sessionUuid), [input.workspaceUuid, input.userUuid, input.sessionUuid]);

  const commit = useCallback((patch: Partial<ConversationState>) => {
    setState((current) => {
      const next = { ...current, ...patch };
      if (!next.demo) {
        storeSessionSnapshot(chatSnapshotCache, input.sessionUuid, {
          hasMoreHistory: next.hasMoreHistory,
          ...(next.historyBeforeId ? { historyBeforeId: next.historyBeforeId } : {}),
          messages: next.messages,
          ...(next.readState ? { readState: next.readState } : {}),
          taskInsightItems: [],
        });
      }
      return next;
    });
  }, [input.sessionUuid]);

  // Bootstrap, steps 1 to 10.
  useEffect(() => {
    const session = input.sessionUuid;
    const current = ++epoch.current;
    const alive = () => epoch.current === current;
    if (session === DEMO_SESSION_ID) return undefined;
    const anchor = scope && !input.targetMessageId ? readScrollAnchor(scope) : undefined;
    let target: ScrollTarget = initialScrollTarget({ targetMessageId: input.targetMessageId, entry: input.entry, anchor });
    const cached = readSessionSnapshot(chatSnapshotCache, session);
    if (cached?.streamCursor) setSessionStreamCursor(session, cached.streamCursor);
    const seenMark = scope ? readSeenMark(scope) : undefined;
    const buffered: ChatMessage[] = [];
    let bootstrapped = false;
    const tracker = scope
      ? new ReadTracker(
          { scope, markRead: (messageId) => markSessionRead({ sessionUuid: session, messageId }), onStateChange: (readState) => alive() && setState((now) => ({ ...now, readState })) },
          { state: cached?.readState, seenMark },
        )
      : null;
    trackerRef.current = tracker;
    let status: string | undefined;
    void (async () => {
      const [page, detail, readState] = await Promise.all([
        loadSessionMessages({ sessionUuid: session, limit: HISTORY_PAGE_SIZE, translate: t }).then(
          (value) => ({ ok: true as const, value }),
          () => ({ ok: false as const }),
        ),
        loadSessionDetail(session, t, { showErrorToast: false }).catch(() => undefined),
        fetchSessionReadState(session).catch(() => undefined),
      ]);
      if (!alive()) return;
      status = detail?.status;
      let history: ChatMessage[] = page.ok ? page.value.messages : [];
      let hasMore = page.ok ? page.value.hasMore : false;
      let before = page.ok ? page.value.nextBeforeId : undefined;
      if (page.ok) input.insightSink?.current?.(page.value.taskInsights, 'append');
      if (readState) tracker?.replaceState(readState);
      target = initialScrollTarget({ targetMessageId: input.targetMessageId, entry: input.entry, anchor, readState: tracker?.state });
      const wanted = target.kind === 'message' ? target.messageId : undefined;
      if (wanted && page.ok) {
        await searchOlderPages({
          find: (messages) => (containsTarget(messages, wanted) ? true : undefined),
          messages: history,
          hasMore,
          beforeId: before,
          loadOlder: async () => {
            const older = await loadSessionMessages({ sessionUuid: session, limit: HISTORY_PAGE_SIZE, beforeId: before, translate: t });
            if (!alive()) return undefined;
            input.insightSink?.current?.(older.taskInsights, 'prepend');
            history = [...prependHistory(older.messages, history)];
            hasMore = older.hasMore;
            before = older.nextBeforeId;
            return { messages: history, hasMore, beforeId: before };
          },
        });
        if (!alive()) return;
      }
      const lastRead = tracker?.state?.lastReadMessageId;
      if (wanted && !containsTarget(history, wanted) && lastRead) {
        const newer = await loadSessionMessagesAfter({ sessionUuid: session, afterId: lastRead, limit: HISTORY_PAGE_SIZE, translate: t }).catch(() => undefined);
        if (!alive()) return;
        if (newer) history = [...appendMessages(history, newer.messages, HISTORY_MERGE)];
      }
      const reuse = checkSnapshotReusable(cached, input.hostReplyRuns);
      const base = cached ? (reuse.reusable ? cached.messages : stripStaleRuns(cached.messages, reuse.reusable ? [] : reuse.staleRunIds)) : [];
      let merged = withoutTaskCloseDividers(base);
      merged = [...prependHistory(withoutTaskCloseDividers(withoutEmptyFinishedReasoning(history)), merged)];
      merged = [...appendMessages(merged, withoutTaskCloseDividers(history), HISTORY_MERGE)];
      merged = [...appendMessages(merged, buffered, HISTORY_MERGE)];
      if (status === 'closing' || status === 'completed') merged = placeTaskCloseDivider(merged, { sessionUuid: session, label: t('workspaceCloseTaskCompleted') });
      bootstrapped = true;
      const positions = new ReadPositions(merged);
      if (tracker) tracker.onOpenedAt(positions, target);
      commit({
        messages: merged,
        participants: detail?.participants ?? [],
        title: detail?.title,
        detail,
        detailFailed: detail === undefined,
        bootstrapped: true,
        hasMoreHistory: hasMore,
        historyBeforeId: before,
        isLoadingInitial: false,
        historyError: page.ok ? undefined : t('messageList.historyLoadError'),
        readState: tracker?.state,
        focus: target.kind === 'message' && containsTarget(merged, target.messageId) ? { messageId: target.messageId, offsetTop: target.offsetTop, key: Date.now() } : undefined,
      });
      // Live wiring once the bootstrap is in.
      await follow(page.ok ? page.value.replayEvents : []);
    })().catch(() => {
      if (alive() && !bootstrapped) setState((now) => ({ ...now, isLoadingInitial: false, bootstrapped: true }));
    });
    /**
     * Follows the live stream. When it fails the page says so and offers to reconnect (also on
     * "online" and on becoming visible): a silent end would show a cut answer as complete.
     */
    let following = false;
    async function follow(replay: Parameters<typeof openSessionMessageStream>[1]): Promise<void> {
      if (following || !alive()) return;
      following = true;
      setState((now) => (now.liveStopped ? { ...now, liveStopped: false } : now));
      try {
        const stream = projectSessionStream(tapTaskInsights(openSessionMessageStream(session, replay), input.insightSink), t, session, undefined, getSessionRuntimeNotices(session));
        for await (const message of stream) {
          if (!alive()) break;
          const statusNow = stateRef.current.detail?.status ?? status;
          if (message.presentation === 'divider' && message.authorId === 'system:task-close' && statusNow !== 'closing' && statusNow !== 'completed') continue;
          if (input.liveFilter?.current && !input.liveFilter.current(message)) continue;
          setState((now) => {
            const messages = appendMessages(now.messages, [message], { collapseEquivalentProcessMessages: true });
            const next = { ...now, messages };
            storeSessionSnapshot(chatSnapshotCache, session, { hasMoreHistory: next.hasMoreHistory, ...(next.historyBeforeId ? { historyBeforeId: next.historyBeforeId } : {}), messages, ...(next.readState ? { readState: next.readState } : {}), taskInsightItems: [] });
            return next;
          });
          tracker?.onIncoming(message, input.currentAuthorId, atBottomRef.current);
        }
      } catch (error) {
        if (alive() && error instanceof SessionStreamFailedError) setState((now) => ({ ...now, liveStopped: true }));
      } finally {
        following = false;
      }
    }
    reconnectRef.current = () => {
      if (!bootstrapped || !alive()) return;
      disconnectSessionStream(session);
      void follow([]);
    };
    const wake = () => {
      if (document.visibilityState !== 'hidden' && stateRef.current.liveStopped) reconnectRef.current?.();
    };
    window.addEventListener('online', wake);
    document.addEventListener('visibilitychange', wake);
    return () => {
      epoch.current += 1;
      window.removeEventListener('online', wake);
      document.removeEventListener('visibilitychange', wake);
      reconnectRef.current = undefined;
      tracker?.close();
      trackerRef.current = null;
      disconnectSessionStream(session);
    };
    // One bootstrap per session, entry and reading scope; callers key the view by session.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [input.sessionUuid, input.targetMessageId, input.entry, scope?.workspaceUuid, scope?.userUuid]);

  useEffect(() => () => clearHistoryLoaderInflight(), []);

  const loadOlder = useCallback(() => {
    const now = stateRef.current;
    if (now.demo || now.isLoadingHistory || !now.hasMoreHistory || !now.historyBeforeId) return;
    const current = epoch.current;
    setState((value) => ({ ...value, isLoadingHistory: true, historyError: undefined }));
    loadSessionMessages({ sessionUuid: input.sessionUuid, limit: HISTORY_PAGE_SIZE, beforeId: now.historyBeforeId, translate: t }).then(
      (page) => {
        if (epoch.current !== current) return;
        const latest = stateRef.current;
        input.insightSink?.current?.(page.taskInsights, 'prepend');
        commit({
          messages: prependHistory(page.messages, latest.messages),
          hasMoreHistory: page.hasMore,
          historyBeforeId: page.nextBeforeId,
          isLoadingHistory: false,
        });
      },
      () => {
        if (epoch.current === current) setState((value) => ({ ...value, isLoadingHistory: false, historyError: t('messageList.historyLoadError') }));
      },
    );
    // The sink is a ref that the page keeps current.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [input.sessionUuid, t, commit]);

  /**
   * One older page merged in front, for a search that must wait for it: the merged list, or undefined
   * when the page arrives after the user moved to another session. Rejects when the page fails.
   */
  const loadOlderPage = useCallback(async (): Promise<OlderPage | undefined> => {
    const current = epoch.current;
    setState((value) => ({ ...value, isLoadingHistory: true }));
    const page = await loadSessionMessages({ sessionUuid: input.sessionUuid, limit: HISTORY_PAGE_SIZE, beforeId: stateRef.current.historyBeforeId, translate: t }).catch((error: unknown) => {
      if (epoch.current === current) setState((value) => ({ ...value, isLoadingHistory: false }));
      throw error;
    });
    if (epoch.current !== current) return undefined;
    input.insightSink?.current?.(page.taskInsights, 'prepend');
    const messages = prependHistory(page.messages, stateRef.current.messages);
    commit({ messages, hasMoreHistory: page.hasMore, historyBeforeId: page.nextBeforeId, isLoadingHistory: false });
    stateRef.current = { ...stateRef.current, messages, hasMoreHistory: page.hasMore, historyBeforeId: page.nextBeforeId, isLoadingHistory: false };
    return { messages, hasMore: page.hasMore, beforeId: page.nextBeforeId };
    // The sink is a ref that the page keeps current.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [input.sessionUuid, t, commit]);

  const focusMessage = useCallback((messageId: string, offsetTop?: number) => setState((now) => ({ ...now, focus: { messageId, offsetTop, key: Date.now() } })), []);

  // Viewport reports come every frame while the reader scrolls: the positions of a list are
  // indexed once, not once per frame over thousands of messages.
  const positionsRef = useRef<ReadPositions | undefined>(undefined);
  const currentPositions = useCallback(() => {
    const messages = stateRef.current.messages;
    if (positionsRef.current?.messages !== messages) positionsRef.current = new ReadPositions(messages);
    return positionsRef.current;
  }, []);

  const onViewportStateChange = useCallback(
    (viewport: ViewportState) => {
      atBottomRef.current = viewport.isAtBottom;
      trackerRef.current?.onViewport(viewport, currentPositions());
    },
    [currentPositions],
  );

  const onJumpToLatest = useCallback(() => trackerRef.current?.jumpToLatest(currentPositions()), [currentPositions]);

  /** A change of the list by the page itself (its rounds, retries, approvals). */
  const mutate = useCallback((change: (messages: readonly ChatMessage[]) => readonly ChatMessage[]) => {
    setState((now) => {
      const messages = change(now.messages);
      if (messages === now.messages) return now;
      const next = { ...now, messages };
      if (!next.demo) {
        storeSessionSnapshot(chatSnapshotCache, input.sessionUuid, { hasMoreHistory: next.hasMoreHistory, ...(next.historyBeforeId ? { historyBeforeId: next.historyBeforeId } : {}), messages, ...(next.readState ? { readState: next.readState } : {}), taskInsightItems: [] });
      }
      return next;
    });
  }, [input.sessionUuid]);

  const patchDetail = useCallback((detail: ChatSessionDetail) => setState((now) => ({ ...now, detail, detailFailed: false })), []);

  /** A detail read again: its status never steps back behind what the page already knows. */
  const mergeLoadedDetail = useCallback((detail: ChatSessionDetail) => setState((now) => ({ ...now, detail: { ...detail, status: forwardSessionStatus(now.detail?.status, detail.status) }, detailFailed: false })), []);

  const reconnect = useCallback(() => reconnectRef.current?.(), []);

  /**
   * Scrolls to a message, loading older pages until it shows (each cursor once, a bounded number
   * of pages). Says whether it was found, is not there, or could not be loaded.
   */
  const revealMessage = useCallback(
    async (matches: (message: ChatMessage) => boolean): Promise<'found' | 'missing' | 'failed'> => {
      const current = epoch.current;
      const focus = (message: ChatMessage) => {
        setState((value) => ({ ...value, focus: { messageId: anchorIdOf(message), offsetTop: 16, key: Date.now() } }));
        return 'found' as const;
      };
      const now = stateRef.current;
      const shown = now.messages.find(matches);
      if (shown) return focus(shown);
      if (now.demo || now.isLoadingHistory) return 'missing';
      const result = await searchOlderPages({
        find: (messages) => messages.find(matches),
        messages: now.messages,
        hasMore: now.hasMoreHistory,
        beforeId: now.historyBeforeId,
        loadOlder: loadOlderPage,
        isCurrent: () => epoch.current === current,
      });
      if (result?.kind === 'found') return focus(result.match);
      return result?.kind === 'failed' ? 'failed' : 'missing';
    },
    [loadOlderPage],
  );

  return { state, loadOlder, loadOlderPage, focusMessage, onViewportStateChange, onJumpToLatest, mutate, patchDetail, mergeLoadedDetail, reconnect, revealMessage };
}

import { fetchSessionMessages, getSessionsBySessionUuidBootstrap, isApiMockEnabled, withRealOperations } from '../../api';
import { isRecord, readArray, readRecord, readString, type JsonRecord } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';
import type { ChatMessage } from '../messages/chat-message';
import type { ChatTranslate } from '../messages/chat-texts';
import { normalizeReplyRuns } from '../reply-runs/reply-run';
import { getSessionRuntimeNotices, seedSessionStreamSequence } from '../stream/session-stream-controller';
import { distributeA2aCalls } from '../structured/message-list-outputs';
import { taskInsightItemsOf, mergeTaskInsights, type TaskInsightItem } from '../structured/task-insights';
import type { A2aCall } from '../structured/a2a-calls';
import { DEMO_SESSION_ID, SCHEDULED_FIXTURE_SESSION_ID, fixtureMessagesAfter, fixturePage, isFixtureSession } from './fixture-conversation';
import { normalizeHistoryPage, pageNotices, pageSessionSummaries } from './normalize-history-page';
import { orderConversation, projectReplyRunsOntoHistory } from './order-conversation';

export interface MessageHistoryPage {
  messages: ChatMessage[];
  hasMore: boolean;
  nextBeforeId?: string;
  a2aCalls: A2aCall[];
  submittedPlanInteractionKeys: string[];
  taskInsights: TaskInsightItem[];
  replayEvents: SessionStreamEvent[];
  streamCursor?: undefined;
}

export const HISTORY_FETCH_FAILED = 'fetch_session_messages_failed';
export const HISTORY_AFTER_FETCH_FAILED = 'fetch_session_messages_after_failed';
/** Replay events above this many are not applied; a bootstrap carries the tail of a round. */
const REPLAY_MAX_EVENTS = 5_000;

const inflight = new Map<string, Promise<MessageHistoryPage>>();
const bootstrapInflight = new Map<string, Promise<unknown>>();

/** Forgets every shared request (the chat page's unmount). */
export function clearHistoryLoaderInflight(): void {
  inflight.clear();
  bootstrapInflight.clear();
}

function share<T>(map: Map<string, Promise<T>>, key: string, force: boolean | undefined, start: () => Promise<T>): Promise<T> {
  const pending = map.get(key);
  if (pending && !force) return pending;
  const request = start();
  map.set(key, request);
  const forget = () => {
    if (map.get(key) === request) map.delete(key);
  };
  request.then(forget, forget);
  return request;
}

function eventsOf(value: unknown): SessionStreamEvent[] {
  return (readArray(value) ?? []).filter(isRecord).slice(0, REPLAY_MAX_EVENTS) as SessionStreamEvent[];
}

function agentEventsOfMessages(data: unknown): SessionStreamEvent[] {
  return (readArray(data) ?? []).flatMap((entry) => eventsOf(readRecord(entry)?.agent_events));
}

/** Turns one wire page into the loader's page; shared by the history and the "after" loads. */
export function buildHistoryPage(
  reply: unknown,
  sessionUuid: string,
  translate: ChatTranslate,
  beforeId: string | undefined,
  observedAtMs: number = Date.now(),
): MessageHistoryPage {
  const page: JsonRecord = readRecord(reply) ?? {};
  const content = readRecord(page.content);
  const sessionEvents = [...eventsOf(page.session_events), ...eventsOf(content?.session_events)];
  const replay = eventsOf(page.replay);
  const runs = normalizeReplyRuns(page.reply_runs, { serverObservedAt: page.server_time, clientObservedAtMs: observedAtMs });
  const cursor = page.stream_cursor;
  const numericCursor = typeof cursor === 'number' ? cursor : typeof cursor === 'string' && /^\d+$/.test(cursor) ? Number(cursor) : undefined;
  if (numericCursor !== undefined && Number.isFinite(numericCursor) && numericCursor > 0) seedSessionStreamSequence(sessionUuid, numericCursor);
  const registry = getSessionRuntimeNotices(sessionUuid);
  for (const event of [...sessionEvents, ...agentEventsOfMessages(page.data), ...replay]) registry.observe(event, 'replay');
  const normalized = normalizeHistoryPage(page.data, translate, sessionUuid);
  const seen = new Set<string>();
  const unique = [...normalized.messages, ...pageNotices(sessionEvents, sessionUuid), ...pageSessionSummaries(sessionEvents, translate, sessionUuid)]
    .filter((message) => (seen.has(message.id) ? false : (seen.add(message.id), true)));
  const withCalls = distributeA2aCalls(unique, normalized.a2aCalls);
  const requests = new Set(withCalls.map((message) => message.messageUuid ?? message.id));
  const ordered = orderConversation(projectReplyRunsOntoHistory(withCalls, runs.filter((run) => requests.has(run.requestMessageUuid))));
  const info = readRecord(page.pageInfo);
  let hasMore = info?.hasMore === true;
  const first = ordered[0];
  const next = hasMore ? (readString(info?.nextBeforeID)?.trim() || first?.anchorId || first?.id || beforeId) : undefined;
  // A cursor that does not move would page the same messages forever.
  if (next === undefined || next === beforeId) hasMore = false;
  let insights: TaskInsightItem[] = [];
  for (const event of [...agentEventsOfMessages(page.data), ...sessionEvents]) insights = mergeTaskInsights(insights, taskInsightItemsOf(event));
  return {
    messages: ordered,
    hasMore,
    ...(hasMore && next ? { nextBeforeId: next } : {}),
    a2aCalls: normalized.a2aCalls,
    submittedPlanInteractionKeys: normalized.submittedPlanInteractionKeys,
    taskInsights: insights,
    replayEvents: replay,
  };
}

function fixtureHistory(sessionUuid: string, translate: ChatTranslate, limit: number, beforeId: string | undefined): MessageHistoryPage {
  const page = fixturePage(sessionUuid, translate, { limit, beforeId });
  return { ...page, a2aCalls: [], submittedPlanInteractionKeys: [], taskInsights: [], replayEvents: [] };
}

export interface LoadSessionMessagesInput {
  sessionUuid: string;
  limit: number;
  beforeId?: string;
  forceRefresh?: boolean;
  translate: ChatTranslate;
}

async function requestPage(sessionUuid: string, limit: number, beforeId: string | undefined, force: boolean | undefined): Promise<unknown> {
  const plain = (query: Record<string, string | number>) =>
    withRealOperations(['fetchSessionMessages'], () => fetchSessionMessages({ session_uuid: sessionUuid }, query, { showErrorToast: false }));
  if (beforeId !== undefined || isApiMockEnabled()) return plain({ ...(beforeId !== undefined ? { before_id: beforeId } : {}), limit });
  try {
    return await share(bootstrapInflight, `${sessionUuid}\u0000bootstrap\u0000${limit}`, force, () =>
      getSessionsBySessionUuidBootstrap({ session_uuid: sessionUuid }, { limit }, { showErrorToast: false }),
    );
  } catch {
    return plain({ limit });
  }
}

/** One page of history older than `beforeId`, or the newest page. */
export function loadSessionMessages(input: LoadSessionMessagesInput): Promise<MessageHistoryPage> {
  const sessionUuid = input.sessionUuid.trim() || DEMO_SESSION_ID;
  const limit = input.limit > 0 ? Math.floor(input.limit) : 20;
  const beforeId = input.beforeId?.trim() || undefined;
  const key = `${sessionUuid}\u0000${beforeId ?? 'initial'}\u0000${limit}`;
  return share(inflight, key, input.forceRefresh, async () => {
    if (sessionUuid === SCHEDULED_FIXTURE_SESSION_ID) return fixtureHistory(sessionUuid, input.translate, limit, beforeId);
    try {
      const page = buildHistoryPage(await requestPage(sessionUuid, limit, beforeId, input.forceRefresh), sessionUuid, input.translate, beforeId);
      if (page.messages.length === 0 && isFixtureSession(sessionUuid)) return fixtureHistory(sessionUuid, input.translate, limit, beforeId);
      return page;
    } catch (error) {
      if (isFixtureSession(sessionUuid)) return fixtureHistory(sessionUuid, input.translate, limit, beforeId);
      throw new Error(HISTORY_FETCH_FAILED, { cause: error });
    }
  });
}

/** The messages newer than `afterId`: one page, never more. */
export function loadSessionMessagesAfter(input: { sessionUuid: string; afterId: string; limit: number; translate: ChatTranslate }): Promise<MessageHistoryPage> {
  const sessionUuid = input.sessionUuid.trim() || DEMO_SESSION_ID;
  const limit = input.limit > 0 ? Math.floor(input.limit) : 20;
  const key = `${sessionUuid}\u0000after\u0000${input.afterId}\u0000${limit}`;
  return share(inflight, key, false, async () => {
    const fixture = (): MessageHistoryPage => ({
      messages: fixtureMessagesAfter(sessionUuid, input.translate, input.afterId),
      hasMore: false,
      a2aCalls: [],
      submittedPlanInteractionKeys: [],
      taskInsights: [],
      replayEvents: [],
    });
    if (sessionUuid === SCHEDULED_FIXTURE_SESSION_ID) return fixture();
    try {
      const reply = await withRealOperations(['fetchSessionMessages'], () =>
        fetchSessionMessages({ session_uuid: sessionUuid }, { after_id: input.afterId, limit }, { showErrorToast: false }),
      );
      const page = buildHistoryPage(reply, sessionUuid, input.translate, undefined);
      return { ...page, hasMore: false, nextBeforeId: undefined } as MessageHistoryPage;
    } catch (error) {
      if (isFixtureSession(sessionUuid)) return fixture();
      throw new Error(HISTORY_AFTER_FETCH_FAILED, { cause: error });
    }
  });
}

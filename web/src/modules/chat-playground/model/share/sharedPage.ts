import {
  isRecord,
  mergePreSearchPlans,
  mergeTaskInsights,
  normalizeReplyRuns,
  readArray,
  readRecord,
  readString,
  replyRunsDisplayStatus,
  taskInsightItemsOf,
  type ChatMessage,
  type ChatTranslate,
  type SessionStreamEvent,
  type TaskInsightItem,
} from '../../../../chat';
import { normalizeHistoryPage, orderConversation, pageNotices, pageSessionSummaries, SessionProjector, wireMessageRecord } from '../../../../chat/history';
import type { SharedMessagesPage } from './sessionShareApi';

const MAX_EVENTS = 5_000;

function eventsOf(value: unknown): SessionStreamEvent[] {
  return (readArray(value) ?? []).filter(isRecord).slice(0, MAX_EVENTS) as SessionStreamEvent[];
}

function timeKey(record: Record<string, unknown>): string {
  return readString(record.timestamp) ?? readString(record.created_at) ?? '';
}

/** The page replayed as a stream, so live-only structure (reasoning, plans, results) appears as it did. */
function replayed(data: unknown[], sessionEvents: SessionStreamEvent[], translate: ChatTranslate, sessionUuid: string): ChatMessage[] {
  const events: SessionStreamEvent[] = [];
  for (const entry of data) {
    const record = wireMessageRecord(entry);
    if (record) events.push({ ...record, type: 'message', payload: record } as SessionStreamEvent);
  }
  for (const event of sessionEvents) {
    const type = readString(event.protocol_type) ?? readString(event.event_type);
    if (!type || type === 'agent_config_activation') continue;
    events.push({ ...event, type } as SessionStreamEvent);
  }
  events.sort((a, b) => timeKey(readRecord(a.payload) ?? a).localeCompare(timeKey(readRecord(b.payload) ?? b)));
  const projector = new SessionProjector({ translate, sessionUuid });
  const byId = new Map<string, ChatMessage>();
  for (const event of events) {
    try {
      for (const message of projector.handle(event)) byId.set(message.id, message);
    } catch {
      // A malformed event is left out; the rest of the snapshot still shows.
    }
  }
  return [...byId.values()];
}

/** One page of a shared session, shown as a finished, read-only conversation. */
export function normalizeSharedPage(reply: unknown, translate: ChatTranslate, beforeId: string | undefined): SharedMessagesPage {
  const page = readRecord(reply) ?? {};
  const data = (readArray(page.data) ?? []).slice(0, 1_000);
  const sessionEvents = eventsOf(page.session_events);
  const first = wireMessageRecord(data[0]);
  const sessionUuid = readString(first?.session_uuid) ?? readString(readRecord(sessionEvents[0]?.payload)?.session_uuid) ?? readString(sessionEvents[0]?.session_uuid) ?? '';
  const normalized = normalizeHistoryPage(data, translate, sessionUuid);
  const base = [...normalized.messages, ...pageNotices(sessionEvents, sessionUuid), ...pageSessionSummaries(sessionEvents, translate, sessionUuid)];
  const byId = new Map(base.map((message) => [message.id, message]));
  for (const projected of replayed(data, sessionEvents, translate, sessionUuid)) {
    const shown: ChatMessage = { ...projected, status: projected.status === 'streaming' ? 'sent' : projected.status ?? 'sent' };
    const known = byId.get(projected.id);
    if (known && projected.presentation === 'reasoning') {
      const plans = (projected.preSearchPlans ?? []).reduce((list, plan) => mergePreSearchPlans(list, plan), known.preSearchPlans ?? []);
      if (plans.length > 0) byId.set(known.id, { ...known, preSearchPlans: plans });
      continue;
    }
    byId.set(projected.id, shown);
  }
  const runs = normalizeReplyRuns(page.reply_runs);
  let messages = [...byId.values()].map((message) => {
    if (message.presentation !== 'reasoning' || !message.replyToMessageId) return message;
    const own = runs.filter((run) => run.requestMessageUuid === message.replyToMessageId && `agent:${run.targetAgentUuid}` === message.authorId);
    if (own.length === 0) return message;
    const status = replyRunsDisplayStatus(own);
    return { ...message, replyRuns: own, status: status === 'streaming' ? 'sent' : status };
  });
  messages = foldPreSearch(messages);
  let taskInsights: TaskInsightItem[] = [];
  for (const event of sessionEvents) taskInsights = mergeTaskInsights(taskInsights, taskInsightItemsOf(event));
  const info = readRecord(page.pageInfo);
  const next = readString(info?.nextBeforeID)?.trim();
  const hasMore = info?.hasMore === true && next !== undefined && next !== '' && next !== beforeId;
  return { messages: orderConversation(messages), a2aCalls: normalized.a2aCalls, taskInsights, hasMore, ...(hasMore && next ? { nextBeforeId: next } : {}) };
}

/** Pre-search plans join the single reasoning message of the same author and request. */
function foldPreSearch(messages: ChatMessage[]): ChatMessage[] {
  const result = [...messages];
  for (const holder of messages) {
    if (!holder.id.startsWith('pre-search:')) continue;
    const targets = result.filter(
      (message) => message !== holder && message.presentation === 'reasoning' && message.authorId === holder.authorId && message.replyToMessageId === holder.replyToMessageId,
    );
    if (targets.length !== 1) continue;
    const target = targets[0] as ChatMessage;
    const plans = (holder.preSearchPlans ?? []).reduce((list, plan) => mergePreSearchPlans(list, plan), target.preSearchPlans ?? []);
    result[result.indexOf(target)] = { ...target, preSearchPlans: plans };
    result.splice(result.indexOf(holder), 1);
  }
  return result;
}

import { monotonicNowMs, ownEntry, parseDate, payloadOf, readNumber, readRecord, readTextList, readTrimmed, type JsonRecord } from '../events/read';
import type { SessionStreamEvent } from '../events/session-stream-event';
import type { ChatMessage } from '../messages/chat-message';
import { emptyDocument } from '../messages/content-document';
import type { LlmRetryHistoryEntry, LlmRetryReason, RuntimeNotice } from './runtime-notice-types';

export const RUNTIME_NOTICE_DISPLAY_MS = 3_000;

interface Parts {
  payload: JsonRecord;
  metadata: JsonRecord | undefined;
  data: JsonRecord | undefined;
}

function partsOf(event: SessionStreamEvent): Parts {
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata) ?? readRecord(event.metadata);
  const data = readRecord(metadata?.data) ?? readRecord(payload.data);
  return { payload, metadata, data };
}

/** Type rule shared by retries and compaction notices. */
function noticeEventType(event: SessionStreamEvent, { payload, metadata }: Parts): string | undefined {
  if (event.type === 'chat:agent_event') return readTrimmed(payload.event_type) ?? readTrimmed(metadata?.event_type);
  return readTrimmed(event.event_type) ?? readTrimmed(payload.event_type) ?? readTrimmed(metadata?.event_type) ?? readTrimmed(event.type);
}

function foreignProtocol(payload: JsonRecord): boolean {
  const protocol = readTrimmed(payload.protocol_type);
  return protocol !== undefined && protocol !== 'chat:agent_event';
}

function noticeMessage(id: string, authorId: string, createdAt: Date, notice: RuntimeNotice, extra: Partial<ChatMessage> = {}): ChatMessage {
  return {
    id,
    messageUuid: id,
    authorId,
    content: emptyDocument(),
    createdAt,
    presentation: 'runtime_notice',
    status: 'sent',
    runtimeNotice: notice,
    ...extra,
  };
}

const UPGRADE_STATES: Record<string, 'updating' | 'succeeded' | 'failed'> = {
  agent_maintenance_started: 'updating',
  agent_upgrade_succeeded: 'succeeded',
  agent_upgrade_failed: 'failed',
};

function upgradeNotice(event: SessionStreamEvent, parts: Parts): ChatMessage | undefined {
  const { payload, metadata, data } = parts;
  const type = readTrimmed(payload.event_type) ?? readTrimmed(metadata?.event_type);
  const state = ownEntry(UPGRADE_STATES, type);
  if (!state || metadata?.schema_version !== 'agent-upgrade@1' || !data) return undefined;
  const eventUuid = readTrimmed(payload.event_uuid) ?? readTrimmed(event.event_uuid);
  const sender = readTrimmed(payload.sender_id);
  const attemptId = readTrimmed(data.attempt_id);
  const targetVersion = readTrimmed(data.desired_version);
  if (!eventUuid || !sender || !attemptId || !targetVersion || data.status !== state) return undefined;
  const time = parseDate(readTrimmed(payload.timestamp) ?? readTrimmed(data.occurred_at));
  if (!time) return undefined;
  if (!sender.startsWith('agent:') && !sender.startsWith('agent_')) return undefined;
  if (sender.replace(/^agent:/, '') !== readTrimmed(data.agent_uuid)) return undefined;
  const recovery = data.recovery === 'restored' || data.recovery === 'failed' || data.recovery === 'not_needed' ? data.recovery : undefined;
  return noticeMessage(eventUuid, sender, time, { kind: 'agent_upgrade', state, attemptId, targetVersion, ...(recovery ? { recovery } : {}) });
}

function readyNotice(event: SessionStreamEvent, parts: Parts): ChatMessage | undefined {
  const { payload, metadata, data } = parts;
  const type = readTrimmed(payload.event_type) ?? readTrimmed(metadata?.event_type);
  if (type !== 'agent_connection_ready' || metadata?.schema_version !== 'agent-connection@1' || !data) return undefined;
  const eventUuid = readTrimmed(payload.event_uuid) ?? readTrimmed(event.event_uuid);
  const agentUuid = readTrimmed(data.agent_uuid);
  const connectionId = readTrimmed(data.connection_id);
  const time = parseDate(readTrimmed(data.occurred_at));
  if (!eventUuid || !agentUuid || !connectionId || !time || readTrimmed(payload.sender_id) !== `agent:${agentUuid}`) return undefined;
  return noticeMessage(eventUuid, `agent:${agentUuid}`, time, { kind: 'agent_ready', connectionId });
}

function activationNotice(event: SessionStreamEvent, parts: Parts, sessionUuid: string): ChatMessage | undefined {
  const { payload, metadata, data } = parts;
  const type = readTrimmed(payload.event_type) ?? readTrimmed(metadata?.event_type) ?? readTrimmed(event.type);
  if (type !== 'agent_config_activation' || metadata?.schema_version !== 'agent-config-activation@1' || !data) return undefined;
  const state = data.status;
  if (state !== 'restarting' && state !== 'applied' && state !== 'not_applied') return undefined;
  const operationId = readTrimmed(data.operation_id);
  const sender = readTrimmed(payload.sender_id);
  const replyTo = readTrimmed(metadata.reply_to_message_uuid);
  const keys = readTextList(data.keys);
  if (!operationId || !sender || !(sender.startsWith('agent_') || sender.startsWith('agent:')) || !replyTo || keys.length === 0) return undefined;
  const id = `config-activation:${sessionUuid}:${sender}:${operationId}:${state}`;
  const time = parseDate(readTrimmed(payload.timestamp) ?? readTrimmed(payload.created_at)) ?? new Date(0);
  return noticeMessage(id, sender, time, { kind: 'config_activation', state, keys, restarted: data.restarted === true }, { replyToMessageId: replyTo });
}

export interface HistoryCompaction {
  eventUuid: string;
  replyToMessageId: string;
  authorId: string;
  createdAt: Date;
  reason?: string;
}

export function normalizeHistoryCompaction(event: SessionStreamEvent): HistoryCompaction | undefined {
  const parts = partsOf(event);
  const { payload, metadata, data } = parts;
  if (foreignProtocol(payload) || noticeEventType(event, parts) !== 'history_compaction') return undefined;
  const schema = metadata?.schema_version;
  if ((schema !== 'history-compaction-event@1' && schema !== 'history-compaction-event@2') || metadata?.status !== 'started') return undefined;
  const eventUuid = readTrimmed(payload.event_uuid) ?? readTrimmed(event.event_uuid);
  const replyTo =
    readTrimmed(payload.reply_to_message_uuid) ??
    readTrimmed(metadata.reply_to_message_uuid) ??
    readTrimmed(payload.message_uuid) ??
    readTrimmed(metadata.message_uuid);
  if (!eventUuid || !replyTo) return undefined;
  const authorId = readTrimmed(payload.sender_id) ?? readTrimmed(metadata.sender_id) ?? readTrimmed(event.sender_id) ?? 'system:runtime';
  const createdAt =
    parseDate(readTrimmed(payload.timestamp) ?? readTrimmed(payload.created_at) ?? readTrimmed(event.timestamp) ?? readTrimmed(event.created_at)) ?? new Date();
  const reason = readTrimmed(data?.reason);
  return { eventUuid, replyToMessageId: replyTo, authorId, createdAt, ...(reason ? { reason } : {}) };
}

export function historyCompactionMessage(compaction: HistoryCompaction, mode: 'live' | 'replay'): ChatMessage {
  const live = mode === 'live';
  return noticeMessage(
    compaction.eventUuid,
    compaction.authorId,
    compaction.createdAt,
    { kind: 'history_compaction', state: live ? 'running' : 'completed', ...(compaction.reason ? { reason: compaction.reason } : {}) },
    { replyToMessageId: compaction.replyToMessageId, status: live ? 'streaming' : 'sent' },
  );
}

export function completeHistoryCompactionNotice(message: ChatMessage): ChatMessage {
  const notice = message.runtimeNotice;
  if (notice?.kind !== 'history_compaction' || notice.state === 'completed') return message;
  const completed: RuntimeNotice = { ...notice, state: 'completed' };
  if (notice.expiresAtMs !== undefined) hideDeadline(completed, notice.expiresAtMs);
  return { ...message, status: 'sent', runtimeNotice: completed };
}

const RETRY_REASONS: ReadonlySet<string> = new Set(['llm_timeout', 'llm_rate_limited', 'llm_network_error', 'llm_upstream_error', 'llm_call_failed']);

export interface LlmRetryEvent extends LlmRetryHistoryEntry {
  authorId: string;
  replyToMessageId: string;
  retryAfterMs?: number;
}

export function normalizeLlmRetryEvent(event: SessionStreamEvent): LlmRetryEvent | undefined {
  const parts = partsOf(event);
  const { payload, metadata, data } = parts;
  if (foreignProtocol(payload) || noticeEventType(event, parts) !== 'agent_runtime_progress') return undefined;
  if (metadata?.schema_version !== 'agent-runtime-progress@1' || !data) return undefined;
  const state = data.status;
  if ((state !== 'retrying' && state !== 'recovered') || metadata.status !== state) return undefined;
  const attempt = data.retry_attempt;
  const max = data.max_retries;
  if (typeof attempt !== 'number' || typeof max !== 'number' || !Number.isSafeInteger(attempt) || !Number.isSafeInteger(max)) return undefined;
  if (attempt < 1 || attempt > max) return undefined;
  const pick = (key: string) => readTrimmed(payload[key]) ?? readTrimmed(metadata[key]) ?? readTrimmed(event[key]);
  const eventUuid = pick('event_uuid');
  const replyRunId = pick('reply_run_id');
  const replyTo = pick('reply_to_message_uuid');
  if (!eventUuid || !replyRunId || !replyTo) return undefined;
  const time = parseDate(readTrimmed(payload.timestamp) ?? readTrimmed(payload.created_at) ?? readTrimmed(event.timestamp) ?? readTrimmed(event.created_at)) ?? new Date(0);
  const rawSequence = readNumber(payload.sequence) ?? readNumber(event.sequence);
  const sequence = rawSequence !== undefined && Number.isSafeInteger(rawSequence) && rawSequence >= 0 ? rawSequence : undefined;
  const reasonText = readTrimmed(data.reason);
  const reason: LlmRetryReason = reasonText !== undefined && RETRY_REASONS.has(reasonText) ? (reasonText as LlmRetryReason) : 'unknown';
  const retryAfterMs = readNumber(data.retry_after_ms);
  return {
    eventUuid,
    replyRunId,
    createdAt: time.toISOString(),
    ...(sequence !== undefined ? { sequence } : {}),
    reason,
    retryAttempt: attempt,
    maxRetries: max,
    state,
    authorId: pick('sender_id') ?? 'system:runtime',
    replyToMessageId: replyTo,
    ...(retryAfterMs !== undefined ? { retryAfterMs } : {}),
  };
}

export function llmRetryMessage(retry: LlmRetryEvent): ChatMessage {
  const id = `agent-runtime-progress:${retry.replyRunId}`;
  const entry: LlmRetryHistoryEntry = {
    eventUuid: retry.eventUuid,
    replyRunId: retry.replyRunId,
    createdAt: retry.createdAt,
    ...(retry.sequence !== undefined ? { sequence: retry.sequence } : {}),
    reason: retry.reason,
    retryAttempt: retry.retryAttempt,
    maxRetries: retry.maxRetries,
    state: retry.state,
  };
  return noticeMessage(
    id,
    retry.authorId,
    new Date(retry.createdAt),
    {
      kind: 'llm_retry',
      eventUuid: retry.eventUuid,
      replyRunId: retry.replyRunId,
      ...(retry.sequence !== undefined ? { sequence: retry.sequence } : {}),
      retryAttempt: retry.retryAttempt,
      maxRetries: retry.maxRetries,
      reason: retry.reason,
      state: retry.state,
    },
    { replyToMessageId: retry.replyToMessageId, status: retry.state === 'retrying' ? 'streaming' : 'sent', llmRetryHistory: [entry] },
  );
}

/** A runtime notice message of the event, or undefined (another session's events included). */
export function normalizeRuntimeNotice(event: SessionStreamEvent, sessionUuid: string): ChatMessage | undefined {
  const parts = partsOf(event);
  const owner = readTrimmed(parts.payload.session_uuid) ?? readTrimmed(parts.payload.session_id);
  if (owner !== undefined && owner !== sessionUuid) return undefined;
  const upgrade = upgradeNotice(event, parts) ?? readyNotice(event, parts) ?? activationNotice(event, parts, sessionUuid);
  if (upgrade) return upgrade;
  const compaction = normalizeHistoryCompaction(event);
  if (compaction) return historyCompactionMessage(compaction, 'live');
  const retry = normalizeLlmRetryEvent(event);
  return retry ? llmRetryMessage(retry) : undefined;
}

/** Attaches a deadline that spreads and JSON leave behind. */
function hideDeadline(notice: RuntimeNotice, deadline: number): void {
  Object.defineProperty(notice, 'expiresAtMs', { value: deadline, enumerable: false, configurable: true, writable: true });
}

function noticeKey(message: ChatMessage): string {
  const notice = message.runtimeNotice;
  return notice?.kind === 'llm_retry' ? notice.eventUuid : message.id;
}

/**
 * A session's runtime notices with their display deadlines: a live notice shows for three
 * seconds from its first observation; one first seen in a replay never shows.
 */
export class RuntimeNoticeRegistry {
  readonly #deadlines = new Map<string, number | null>();

  constructor(
    readonly sessionUuid: string,
    private readonly now: () => number = monotonicNowMs,
  ) {}

  observe(event: SessionStreamEvent, mode: 'live' | 'replay'): void {
    const message = normalizeRuntimeNotice(event, this.sessionUuid);
    if (!message) return;
    const key = noticeKey(message);
    if (this.#deadlines.has(key)) return;
    this.#deadlines.set(key, mode === 'live' ? this.now() + RUNTIME_NOTICE_DISPLAY_MS : null);
  }

  message(event: SessionStreamEvent): ChatMessage | undefined {
    const message = normalizeRuntimeNotice(event, this.sessionUuid);
    return message ? this.project(message) : undefined;
  }

  project(message: ChatMessage): ChatMessage {
    if (!message.runtimeNotice) return message;
    const deadline = this.#deadlines.get(noticeKey(message));
    const notice: RuntimeNotice = { ...message.runtimeNotice };
    if (typeof deadline === 'number' && Number.isFinite(deadline)) hideDeadline(notice, deadline);
    return { ...message, runtimeNotice: notice };
  }
}

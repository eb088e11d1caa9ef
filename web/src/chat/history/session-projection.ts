import { isChatMessageEventType, isTerminalPlanEvent } from '../events/event-types';
import { planInteractionKey, planInteractionEchoes } from '../events/plan-interaction-echo';
import { payloadOf, readNumber, readRecord, readString, readTrimmed } from '../events/read';
import { effectiveEventType, findMessageRecord, type SessionStreamEvent } from '../events/session-stream-event';
import type { ChatMessage } from '../messages/chat-message';
import type { ChatTranslate } from '../messages/chat-texts';
import { taskCloseDivider } from '../messages/message-factories';
import { normalizeCancelResult, normalizeLiveMessage, normalizeSessionSummary, normalizeThinkingEvent } from '../messages/normalize-message';
import { dismissLlmRetryNotice, mergeLlmRetryNotices } from '../notices/llm-retries';
import {
  completeHistoryCompactionNotice,
  historyCompactionMessage,
  llmRetryMessage,
  normalizeHistoryCompaction,
  normalizeLlmRetryEvent,
  type RuntimeNoticeRegistry,
} from '../notices/runtime-notices';
import { normalizeRuntimeResult, runtimeResultMessage, type AgentRuntimeResult, withRuntimeResultContent } from '../notices/runtime-result';
import { normalizeSubagentEvent } from '../notices/subagents';
import { isAgentOutputStreamEvent } from '../projection/agent-output-projection';
import { isTerminalReplyRunStatus, mergeReplyRuns, replyRunFromEvent, replyRunsDisplayStatus, type ReplyRun } from '../reply-runs/reply-run';
import { mergeA2aCalls, normalizeA2aCallEvent, type A2aCall } from '../structured/a2a-calls';
import { addCanvasBlock, applyCanvasBlocks, normalizeCanvasBlockEvent, type CanvasBlockSet } from '../structured/canvas';
import { applyPlanState, normalizePlanEvent, planEventMessage, type PlanEvent } from '../structured/plan-events';
import { mergePreSearchPlans, normalizePreSearchEvent, preSearchPlanBelongsToRun, type PreSearchPlan } from '../structured/pre-search';
import { normalizeToolCallEvent } from '../tools/tool-call';
import { ReasoningBuilder } from '../tools/reasoning-builder';

export interface ProjectionOptions {
  translate: ChatTranslate;
  sessionUuid: string;
  onPlanInteractionSubmitted?: (key: string) => void;
  notices?: RuntimeNoticeRegistry;
}

const PLACEHOLDER_PREFIX = 'chat-live-replay-reasoning:';

/**
 * Turns a session's events (replay first, then live) into message upserts. Each call of `handle`
 * answers the messages to upsert for one event, in order.
 */
export class SessionProjector {
  readonly #builders = new Map<string, ReasoningBuilder>();
  readonly #runs = new Map<string, ReplyRun[]>();
  readonly #held = new Map<string, SessionStreamEvent>();
  readonly #yieldedNotices = new Set<string>();
  readonly #runningNotices = new Map<string, ChatMessage>();
  readonly #answered = new Map<string, string>();
  readonly #canvases = new Map<string, CanvasBlockSet>();
  readonly #plans = new Map<string, PlanEvent>();
  readonly #results = new Map<string, AgentRuntimeResult>();
  readonly #calls = new Map<string, A2aCall[]>();
  readonly #preSearch = new Map<string, PreSearchPlan[]>();
  readonly #yielded = new Map<string, ChatMessage>();

  constructor(private readonly options: ProjectionOptions) {}

  #emit(out: ChatMessage[], message: ChatMessage): void {
    this.#yielded.set(message.id, message);
    out.push(message);
  }

  #builder(request: string, authorId: string, createdAt: Date): ReasoningBuilder {
    let builder = this.#builders.get(request);
    if (!builder) {
      builder = new ReasoningBuilder(request, { authorId, createdAt });
      builder.replyRuns = this.#runs.get(request) ?? [];
      this.#builders.set(request, builder);
    }
    return builder;
  }

  #sealRequest(out: ChatMessage[], request: string, status: ChatMessage['status'] = 'sent'): void {
    const builder = this.#builders.get(request);
    if (builder && !builder.isFinalized) {
      const runs = this.#runs.get(request);
      const sealedStatus = runs?.length ? replyRunsDisplayStatus(runs) : (status ?? 'sent');
      const sealed = builder.finalize(sealedStatus === 'streaming' ? 'sent' : sealedStatus);
      if (sealed) this.#emit(out, sealed);
    }
    this.#sealNotices(out, request);
  }

  #sealNotices(out: ChatMessage[], request?: string): void {
    for (const [id, notice] of this.#runningNotices) {
      if (request !== undefined && notice.replyToMessageId !== request) continue;
      this.#runningNotices.delete(id);
      const sealed = notice.runtimeNotice?.kind === 'llm_retry' ? dismissLlmRetryNotice(notice) : completeHistoryCompactionNotice(notice);
      this.#emit(out, sealed);
    }
  }

  #remap(request: string | undefined): string | undefined {
    return request === undefined ? undefined : (this.#answered.get(request) ?? request);
  }

  #decorate(message: ChatMessage): ChatMessage {
    const uuid = message.messageUuid ?? message.id;
    let next = message;
    const canvas = this.#canvases.get(uuid);
    if (canvas) next = { ...next, content: applyCanvasBlocks(next.content, canvas) };
    const plan = this.#plans.get(uuid);
    if (plan) next = applyPlanState(next, plan);
    const result = this.#results.get(uuid);
    if (result) next = withRuntimeResultContent(next, result);
    const replyTo = this.#remap(next.replyToMessageId);
    if (replyTo !== next.replyToMessageId && replyTo !== undefined) next = { ...next, replyToMessageId: replyTo };
    const calls = this.#calls.get(next.replyToMessageId ?? '');
    if (calls && next.presentation === 'summary') next = { ...next, a2aCalls: mergeA2aCalls(next.a2aCalls ?? [], calls) };
    return next;
  }

  #requestOfRun(runId: string | undefined): string | undefined {
    if (!runId) return undefined;
    for (const [request, runs] of this.#runs) if (runs.some((run) => run.id === runId)) return request;
    return undefined;
  }

  #requestNamingAnswer(uuid: string | undefined): string | undefined {
    if (!uuid) return undefined;
    for (const [request, runs] of this.#runs) if (runs.some((run) => run.answerMessageUuid === uuid)) return request;
    return undefined;
  }

  handle(event: SessionStreamEvent): ChatMessage[] {
    if (isAgentOutputStreamEvent(event)) return [];
    const out: ChatMessage[] = [];
    const type = effectiveEventType(event);
    const payload = payloadOf(event);
    const run = type === 'reply_run' || type === 'chat:agent_event' ? replyRunFromEvent(event) : undefined;
    if (run) return this.#replyRun(run, out);
    if (type === 'session_summary') return this.#summary(event, out);
    if (type?.startsWith('plan_')) return this.#plan(event, out);
    const metadata = readRecord(findMessageRecord(event)?.metadata);
    const action = readRecord(metadata?.plan_interaction_action) ?? (typeof metadata?.plan_interaction_action === 'string' ? metadata : undefined);
    if (action && metadata) {
      const planId = readTrimmed(action.plan_id) ?? readTrimmed(metadata.plan_id);
      const schemaId = readTrimmed(action.interaction_schema_id) ?? readTrimmed(metadata.interaction_schema_id);
      if (planId && schemaId) this.options.onPlanInteractionSubmitted?.(planInteractionKey(planId, schemaId, readNumber(action.plan_revision) ?? readNumber(metadata.plan_revision)));
      const uuid = readString(findMessageRecord(event)?.message_uuid);
      const request = planInteractionEchoes.requestOfEcho(metadata);
      if (uuid && request) this.#answered.set(uuid, request);
      return out;
    }
    const notice = this.options.notices?.message(event);
    if (notice && ['agent_upgrade', 'agent_ready', 'config_activation'].includes(notice.runtimeNotice?.kind ?? '')) {
      if (!this.#yieldedNotices.has(notice.id)) {
        this.#yieldedNotices.add(notice.id);
        this.#emit(out, notice);
      }
      return out;
    }
    if (type === 'agent_runtime_progress') {
      const retry = normalizeLlmRetryEvent(event);
      if (!retry) return out;
      const message = llmRetryMessage(retry);
      const key = `retry:${retry.replyRunId}`;
      const known = this.#runningNotices.get(key) ?? [...this.#yielded.values()].find((entry) => entry.runtimeNotice?.kind === 'llm_retry' && entry.llmRetryHistory?.[0]?.replyRunId === retry.replyRunId);
      const merged = this.options.notices?.project(known ? mergeLlmRetryNotices(known, message) : message) ?? message;
      if (retry.state === 'retrying') this.#runningNotices.set(key, merged);
      else this.#runningNotices.delete(key);
      this.#emit(out, merged);
      return out;
    }
    if (type === 'history_compaction') {
      const compaction = normalizeHistoryCompaction(event);
      if (!compaction || this.#yieldedNotices.has(compaction.eventUuid)) return out;
      this.#yieldedNotices.add(compaction.eventUuid);
      const message = this.options.notices?.project(historyCompactionMessage(compaction, 'live')) ?? historyCompactionMessage(compaction, 'live');
      this.#runningNotices.set(compaction.eventUuid, message);
      this.#emit(out, message);
      return out;
    }
    if (type === 'agent_web_ui_block') {
      const block = normalizeCanvasBlockEvent(event);
      if (!block) return out;
      const set = addCanvasBlock(this.#canvases.get(block.messageUuid), block);
      this.#canvases.set(block.messageUuid, set);
      const shown = this.#yielded.get(block.messageUuid);
      if (shown) this.#emit(out, { ...shown, content: applyCanvasBlocks(shown.content, set) });
      return out;
    }
    if (type === 'pre_search') return this.#preSearchPlan(event, out);
    if (type === 'subagent_lifecycle' || type === 'subagent_progress') {
      const subagent = normalizeSubagentEvent(event);
      const parent = subagent?.kind === 'lifecycle' ? subagent.run.parentMessageUuid : subagent?.parentMessageUuid;
      if (!subagent || !parent) return out;
      const builder = this.#builder(parent, readString(payload.sender_id) ?? 'agent:unknown', new Date());
      if (builder.applySubagent(subagent)) this.#emit(out, builder.toMessage());
      return out;
    }
    const call = type === 'a2a_call' || type === 'chat:agent_event' ? normalizeA2aCallEvent(event) : undefined;
    if (call) {
      const calls = mergeA2aCalls(this.#calls.get(call.sourceMessageUuid) ?? [], [call]);
      this.#calls.set(call.sourceMessageUuid, calls);
      const target =
        [...this.#yielded.values()].reverse().find((entry) => entry.replyToMessageId === call.sourceMessageUuid && entry.presentation === 'summary') ??
        [...this.#yielded.values()].reverse().find((entry) => entry.replyToMessageId === call.sourceMessageUuid && entry.presentation === 'reasoning');
      if (target) this.#emit(out, { ...target, a2aCalls: calls });
      return out;
    }
    if (type === 'agent_runtime_result') {
      const result = normalizeRuntimeResult(event);
      if (!result) return out;
      this.#results.set(result.messageUuid, result.payload);
      if (result.replyToMessageId) this.#sealRequest(out, result.replyToMessageId);
      this.#emit(out, runtimeResultMessage(result, { canContinueFromStream: true }));
      return out;
    }
    if (type === 'control:cancel_result' || type === 'message_cancel_result') {
      const cancel = normalizeCancelResult(event);
      if (cancel?.targetMessageId) this.#sealNotices(out, cancel.targetMessageId);
      return out;
    }
    if (type === 'chat:agent_tool_call') {
      const tool = normalizeToolCallEvent(event);
      if (!tool?.replyToMessageId) return out;
      const builder = this.#builder(tool.replyToMessageId, tool.authorId, tool.createdAt ? new Date(tool.createdAt) : new Date());
      builder.applyToolCall(tool);
      if (builder.hasContent()) this.#emit(out, builder.toMessage());
      return out;
    }
    if (type === 'chat:agent_thinking') {
      const thinking = normalizeThinkingEvent(event);
      if (!thinking?.replyToMessageId) return out;
      const builder = this.#builder(thinking.replyToMessageId, thinking.authorId, thinking.createdAt);
      builder.applyThinking(thinking);
      if (builder.hasContent()) this.#emit(out, builder.toMessage());
      return out;
    }
    if (isChatMessageEventType(type) && type !== 'heartbeat') return this.#formal(event, out);
    return out;
  }

  #replyRun(run: ReplyRun, out: ChatMessage[]): ChatMessage[] {
    const request = run.requestMessageUuid;
    const runs = mergeReplyRuns(this.#runs.get(request) ?? [], [run]);
    this.#runs.set(request, runs);
    const builder = this.#builders.get(request);
    if (builder) builder.replyRuns = runs;
    const terminal = runs.every((entry) => isTerminalReplyRunStatus(entry.status));
    if (terminal && builder?.hasContent()) {
      const status = replyRunsDisplayStatus(runs);
      const sealed = builder.finalize(status === 'streaming' ? 'sent' : status);
      if (sealed) this.#emit(out, { ...sealed, replyRuns: runs, status });
    } else if (builder?.hasContent()) {
      this.#emit(out, { ...builder.toMessage(), replyRuns: runs, status: replyRunsDisplayStatus(runs) });
    } else {
      const starts = runs.map((entry) => Date.parse(entry.startedAt ?? entry.queuedAt)).filter(Number.isFinite);
      this.#emit(out, {
        id: `${PLACEHOLDER_PREFIX}${request}`,
        authorId: `agent:${run.targetAgentUuid}`,
        content: { type: 'doc', nodes: [] },
        createdAt: starts.length > 0 ? new Date(Math.min(...starts)) : new Date(),
        presentation: 'reasoning',
        replyToMessageId: request,
        replyRuns: runs,
        status: replyRunsDisplayStatus(runs),
      });
    }
    const held = run.answerMessageUuid ? this.#held.get(run.answerMessageUuid) : undefined;
    if (held && run.answerMessageUuid) {
      this.#held.delete(run.answerMessageUuid);
      this.#formal(held, out);
    }
    return out;
  }

  #summary(event: SessionStreamEvent, out: ChatMessage[]): ChatMessage[] {
    const summary = normalizeSessionSummary(event);
    if (!summary) return out;
    this.#sealNotices(out);
    if (summary.replyToMessageId) this.#sealRequest(out, summary.replyToMessageId);
    for (const request of this.#builders.keys()) this.#sealRequest(out, request);
    const divider = taskCloseDivider(summary, this.options.translate);
    this.#emit(out, divider);
    this.#emit(out, summary.replyToMessageId ? summary : { ...summary, replyToMessageId: divider.id });
    return out;
  }

  #plan(event: SessionStreamEvent, out: ChatMessage[]): ChatMessage[] {
    const plan = normalizePlanEvent(event);
    if (!plan) return out;
    if (plan.kind === 'runtime' && plan.payload.event_type === 'plan_update') return out;
    const replyTo = this.#remap(plan.replyToMessageId);
    const remapped: PlanEvent = replyTo ? { ...plan, replyToMessageId: replyTo } : plan;
    this.#plans.set(plan.messageUuid, remapped);
    if (plan.kind === 'runtime' && isTerminalPlanEvent(plan.payload.event_type) && replyTo) this.#sealRequest(out, replyTo);
    const shown = this.#yielded.get(plan.messageUuid);
    this.#emit(out, shown ? applyPlanState(shown, remapped) : planEventMessage(remapped, 'agent:unknown'));
    return out;
  }

  #preSearchPlan(event: SessionStreamEvent, out: ChatMessage[]): ChatMessage[] {
    const plan = normalizePreSearchEvent(event, this.options.sessionUuid);
    if (!plan) return out;
    const runs = this.#runs.get(plan.requestMessageUuid) ?? [];
    const known = plan.replyRunId ? runs.find((run) => run.id === plan.replyRunId) : undefined;
    if (known && !preSearchPlanBelongsToRun(plan, known)) return out;
    const key = `${plan.authorId}\u0000${plan.requestMessageUuid}`;
    const plans = mergePreSearchPlans(this.#preSearch.get(key) ?? [], plan);
    this.#preSearch.set(key, plans);
    this.#emit(out, {
      id: `pre-search:${plan.requestMessageUuid}:${plan.authorId}`,
      authorId: plan.authorId,
      content: { type: 'doc', nodes: [] },
      createdAt: plan.createdAt ? new Date(plan.createdAt) : new Date(),
      presentation: 'reasoning',
      replyToMessageId: plan.requestMessageUuid,
      preSearchPlans: plans,
      status: 'streaming',
    });
    return out;
  }

  #formal(event: SessionStreamEvent, out: ChatMessage[]): ChatMessage[] {
    const message = normalizeLiveMessage(event);
    if (!message) return out;
    const payload = payloadOf(event);
    const record = findMessageRecord(event);
    const metadata = readRecord(record?.metadata);
    const runId = readString(record?.reply_run_id) ?? readString(metadata?.reply_run_id);
    const uuid = message.messageUuid;
    const request = message.replyToMessageId ?? this.#requestOfRun(runId) ?? this.#requestNamingAnswer(uuid);
    const isAgentAnswer = (readString(payload.protocol_type) ?? effectiveEventType(event)) === 'chat:agent';
    let next = message;
    if (isAgentAnswer && message.status === 'sent' && !message.replyToMessageId && request === undefined && message.presentation !== 'reasoning' && uuid) {
      this.#held.set(uuid, event);
      const explicit = metadata?.presentation !== undefined;
      const authorRunStreaming = [...this.#runs.values()].some((runs) =>
        runs.some((run) => `agent:${run.targetAgentUuid}` === message.authorId && !isTerminalReplyRunStatus(run.status)),
      );
      if (!runId && !explicit && authorRunStreaming) return out;
      next = { ...next, presentation: 'summary' };
    } else if (request !== undefined && !message.replyToMessageId) {
      next = { ...next, replyToMessageId: request };
      const plain = !message.presentation && !message.authorId.startsWith('user:') && message.status !== 'failed' && message.status !== 'cancelled';
      if (plain) next.presentation = 'summary';
    }
    next = this.#decorate(next);
    if (next.replyToMessageId) this.#sealRequest(out, next.replyToMessageId);
    this.#emit(out, next);
    return out;
  }
}

/** The session's events as message upserts; any failure ends the sequence quietly, and the source is always released. */
export async function* projectSessionStream(
  source: AsyncIterable<SessionStreamEvent>,
  translate: ChatTranslate,
  sessionUuid: string,
  onPlanInteractionSubmitted?: (key: string) => void,
  notices?: RuntimeNoticeRegistry,
): AsyncGenerator<ChatMessage> {
  const projector = new SessionProjector({ translate, sessionUuid, ...(onPlanInteractionSubmitted ? { onPlanInteractionSubmitted } : {}), ...(notices ? { notices } : {}) });
  const iterator = source[Symbol.asyncIterator]();
  try {
    for (;;) {
      const next = await iterator.next();
      if (next.done) return;
      for (const message of projector.handle(next.value)) yield message;
    }
  } catch {
    return;
  } finally {
    await iterator.return?.();
  }
}

import { isTerminalPlanEvent } from '../events/event-types';
import { observePlanInteractionEcho, planInteractionEchoes } from '../events/plan-interaction-echo';
import { monotonicNowMs, parseDate, payloadOf, readMeaningful, readRecord, readString, type JsonRecord } from '../events/read';
import {
  ChatRoundActivityTimeoutError,
  CHAT_ROUND_ACTIVITY_TIMEOUT_MS,
  isAbortError,
  nextEventBefore,
  PENDING_CURRENT_USER_ID,
} from '../events/round-waiting';
import { effectiveEventType, type SessionStreamEvent } from '../events/session-stream-event';
import { DEMO_SESSION_ID } from '../helpers/approval-mode';
import { participantAgentUuid, type ChatParticipant } from '../helpers/participants';
import type { AuthorProfile } from '../messages/author-profile';
import type { ChatMessage, ChatMessageStatus } from '../messages/chat-message';
import { CHAT_TEXT_KEYS, type ChatTranslate } from '../messages/chat-texts';
import { makeClientId } from '../messages/client-id';
import { documentOf, emptyDocument, mergeDocuments, paragraph, type ContentDocument } from '../messages/content-document';
import { confirmedUserMessage, taskCloseDivider } from '../messages/message-factories';
import {
  normalizeCancelResult,
  normalizeFormalMessage,
  normalizeSessionSummary,
  normalizeThinkingEvent,
} from '../messages/normalize-message';
import { normalizeHistoryCompaction, normalizeLlmRetryEvent, type RuntimeNoticeRegistry } from '../notices/runtime-notices';
import { normalizeRuntimeResult, runtimeResultMessage } from '../notices/runtime-result';
import { applySubagentEvent, normalizeSubagentEvent, type SubagentRun } from '../notices/subagents';
import { isAgentOutputStreamEvent } from '../projection/agent-output-projection';
import { mergeReplyRuns, normalizeReplyRuns, replyRunFromEvent, replyRunsDisplayStatus, type ReplyRun } from '../reply-runs/reply-run';
import { apiSessionMessageTransport, type SessionMessageTransport } from '../stream/api-transport';
import { getSessionRuntimeNotices, subscribeSessionStream } from '../stream/session-stream-controller';
import { sessionStreamsConfig } from '../stream/session-streams-config';
import { mergeA2aCalls, normalizeA2aCallEvent, type A2aCall } from '../structured/a2a-calls';
import { addCanvasBlock, applyCanvasBlocks, normalizeCanvasBlockEvent, type CanvasBlockSet } from '../structured/canvas';
import { normalizePlanEvent, planEventMessage } from '../structured/plan-events';
import { mergePreSearchPlans, normalizePreSearchEvent, preSearchPlanBelongsToRun, type PreSearchPlan } from '../structured/pre-search';
import { ToolCallCatalogue, toolCommentaryDocument } from '../tools/reasoning-builder';
import { normalizeToolCallEvent } from '../tools/tool-call';
import type { ChatSendPayload } from './chat-send-payload';
import type { ChatRoundOperation, ReasoningOperationType, ReasoningPatch } from './round-operations';
import { RoundNotices } from './round-notices';
import { runsOutcome } from './runs-outcome';
import { buildSessionMessageBody, mentionedAgentUuids, roundTargetSkillId } from './send-body';

/** The envelope content of a send. */
export type SendMessageResult = JsonRecord;

export interface ChatRoundRequest {
  sessionUuid: string;
  currentAuthorId: string;
  payload: ChatSendPayload;
  participants: ChatParticipant[];
  translate: ChatTranslate;
  signal?: AbortSignal;
  optimisticUserMessage?: ChatMessage;
  acceptedQuestion?: SendMessageResult;
  onRequestBound?: (requestMessageUuid: string) => void;
}

type TerminalState = 'completed' | 'cancelled' | 'failed';

const TERMINAL_OPERATION: Record<TerminalState, ReasoningOperationType> = {
  completed: 'complete-reasoning',
  cancelled: 'cancel-reasoning',
  failed: 'fail-reasoning',
};

export function isAcceptedSendResult(result: unknown): result is SendMessageResult {
  return readMeaningful(readRecord(result)?.message_uuid) !== undefined;
}

/** Author of the live reasoning message: a mentioned agent, the only agent, else the target. */
function liveAuthorOf(payload: ChatSendPayload, participants: readonly ChatParticipant[], targetSkillId: string): string {
  const agents = participants.filter((participant) => participantAgentUuid(participant) !== undefined);
  const mentioned = payload.mentionedTargetIds.map((id) => agents.find((agent) => agent.id === id)).find((agent) => agent !== undefined);
  if (mentioned) return mentioned.id;
  const mentionedUuid = mentionedAgentUuids(payload)[0];
  if (mentionedUuid) return `agent:${mentionedUuid}`;
  if (agents.length === 1 && agents[0]) return agents[0].id;
  return targetSkillId;
}

function requestLinks(event: SessionStreamEvent): string[] {
  const payload = payloadOf(event);
  const metadata = readRecord(payload.metadata);
  return [
    payload.reply_to_message_uuid,
    payload.reply_to_uuid,
    payload.request_message_uuid,
    payload.request_message_id,
    metadata?.reply_to_message_uuid,
    metadata?.reply_to_uuid,
    metadata?.request_message_uuid,
    metadata?.request_message_id,
  ]
    .map(readString)
    .filter((value): value is string => value !== undefined);
}

/**
 * Sends the question; never rejects. "aborted" when the caller gave up, undefined when the
 * service refused or did not accept it.
 */
async function sendQuestion(
  messages: SessionMessageTransport,
  sessionUuid: string,
  payload: ChatSendPayload,
  participants: readonly ChatParticipant[],
  targetSkillId: string,
  signal: AbortSignal | undefined,
): Promise<SendMessageResult | undefined | 'aborted'> {
  try {
    const body = buildSessionMessageBody(payload, participants, targetSkillId);
    const sent = await messages.send(sessionUuid, body, { ...(signal ? { signal } : {}) });
    if (signal?.aborted) return 'aborted';
    return isAcceptedSendResult(sent) ? sent : undefined;
  } catch (error) {
    return isAbortError(error) || signal?.aborted ? 'aborted' : undefined;
  }
}

/**
 * One chat round: sends the user's message (after subscribing to the session's stream, so no
 * answer event can be missed) and turns the answer's events into operations for the page.
 */
export async function* runChatRound(
  request: ChatRoundRequest,
  messages: SessionMessageTransport = apiSessionMessageTransport,
): AsyncGenerator<ChatRoundOperation, void, undefined> {
  const { payload, participants, translate, signal } = request;
  const sessionUuid = request.sessionUuid.trim() || DEMO_SESSION_ID;
  const currentAuthorId = request.currentAuthorId.trim() || PENDING_CURRENT_USER_ID;
  const subscription = subscribeSessionStream(sessionUuid);
  try {
    const notices = getSessionRuntimeNotices(sessionUuid);
    const targetSkillId = roundTargetSkillId(payload, participants);
    const optimistic: ChatMessage = request.optimisticUserMessage ?? {
      id: makeClientId('chat-message-local'),
      authorId: currentAuthorId,
      content: payload.content,
      createdAt: new Date(),
      status: 'sent',
      ...(payload.attachments.length > 0 ? { attachments: payload.attachments } : {}),
      ...(payload.pendingAttachments?.length ? { pendingAttachments: payload.pendingAttachments } : {}),
    };
    const placeholder: ChatMessage = {
      id: makeClientId('chat-stream-local'),
      authorId: liveAuthorOf(payload, participants, targetSkillId),
      content: emptyDocument(),
      presentation: 'reasoning',
      status: 'streaming',
      createdAt: new Date(),
      mentionedTargetIds: [...payload.mentionedTargetIds],
    };
    // The question leaves before the page draws it: drawing the optimistic message is a render
    // of the whole list, which would otherwise hold the request back by that long.
    const sending = request.acceptedQuestion || signal?.aborted ? undefined : sendQuestion(messages, sessionUuid, payload, participants, targetSkillId, signal);
    yield { type: 'append-user', message: optimistic };

    let result = request.acceptedQuestion;
    if (!result) {
      if (!sending) return;
      const sent = await sending;
      if (sent === 'aborted' || signal?.aborted) return;
      result = sent;
      if (!result) {
        yield { type: 'fail-user', messageId: optimistic.id, reasoningMessageId: placeholder.id };
        return;
      }
    }
    const requestUuid = readMeaningful(result.message_uuid) as string;
    request.onRequestBound?.(requestUuid);
    const observation = { serverObservedAt: result.server_time, clientObservedAtMs: monotonicNowMs() };
    const confirmed = confirmedUserMessage(optimistic, result, observation);
    const initialRuns = normalizeReplyRuns(result.reply_runs, observation).filter((run) => run.requestMessageUuid === requestUuid);
    yield { type: 'sync-user', message: confirmed, messageId: optimistic.id };
    const started: ChatMessage = {
      ...placeholder,
      replyToMessageId: requestUuid,
      ...(initialRuns.length > 0 ? { replyRuns: initialRuns, status: replyRunsDisplayStatus(initialRuns) } : {}),
    };
    yield { type: 'start-reasoning', message: started };
    yield { type: 'bind-request', messageId: placeholder.id, requestMessageId: requestUuid };

    const round = new RoundState(requestUuid, sessionUuid, placeholder, payload, translate, notices, initialRuns);
    yield* round.follow(subscription, signal);
  } finally {
    await subscription.return();
  }
}

class RoundState {
  runs: ReplyRun[];
  readonly tools = new ToolCallCatalogue();
  text: ContentDocument = emptyDocument();
  subagents: readonly SubagentRun[] = [];
  preSearchPlans: PreSearchPlan[] = [];
  a2aCalls: A2aCall[] = [];
  readonly unthreaded = new Map<string, ChatMessage>();
  readonly canvases = new Map<string, CanvasBlockSet>();
  readonly seenNotices = new Set<string>();
  readonly shownNotices: RoundNotices;
  authorId: string;
  authorProfile: AuthorProfile | undefined;
  createdAt: Date;
  adopted: ChatMessage | undefined;
  terminal: TerminalState | undefined;
  liveId: string;
  deadline = Date.now() + CHAT_ROUND_ACTIVITY_TIMEOUT_MS;

  constructor(
    readonly requestUuid: string,
    readonly sessionUuid: string,
    placeholder: ChatMessage,
    readonly payload: ChatSendPayload,
    readonly translate: ChatTranslate,
    readonly notices: RuntimeNoticeRegistry,
    runs: ReplyRun[],
  ) {
    this.runs = runs;
    this.shownNotices = new RoundNotices(notices);
    this.authorId = placeholder.authorId;
    this.createdAt = placeholder.createdAt;
    this.liveId = placeholder.id;
  }

  rearm(): void {
    this.deadline = Date.now() + CHAT_ROUND_ACTIVITY_TIMEOUT_MS;
  }

  adoptAuthor(authorId: string | undefined, profile: AuthorProfile | undefined, createdAt: Date | undefined): void {
    if (authorId) this.authorId = authorId;
    this.authorProfile = profile;
    if (createdAt) this.createdAt = createdAt;
  }

  collected(): boolean {
    return this.tools.size > 0 || this.text.nodes.length > 0 || this.subagents.length > 0 || this.preSearchPlans.length > 0 || this.a2aCalls.length > 0;
  }

  document(tail?: string): ContentDocument {
    const base = this.adopted ? this.adopted.content : this.text;
    const nodes = [...base.nodes, ...this.tools.nodes()];
    if (tail) nodes.push(paragraph(tail));
    return { ...base, nodes };
  }

  patch(status: ChatMessageStatus): ReasoningPatch {
    const aggregate = this.runs.length > 0 ? replyRunsDisplayStatus(this.runs) : status;
    if (this.adopted) {
      const { content: _content, ...rest } = this.adopted;
      return { ...rest, presentation: 'reasoning', replyToMessageId: this.requestUuid, status: aggregate };
    }
    return {
      authorId: this.authorId,
      ...(this.authorProfile ? { authorProfile: this.authorProfile } : {}),
      createdAt: this.createdAt,
      mentionedTargetIds: [...this.payload.mentionedTargetIds],
      presentation: 'reasoning',
      replyToMessageId: this.requestUuid,
      status: aggregate,
      ...(this.subagents.length > 0 ? { subagents: [...this.subagents] } : {}),
      ...(this.preSearchPlans.length > 0 ? { preSearchPlans: this.preSearchPlans } : {}),
      ...(this.a2aCalls.length > 0 ? { a2aCalls: this.a2aCalls } : {}),
      ...(this.runs.length > 0 ? { replyRuns: this.runs } : {}),
    };
  }

  operation(type: ReasoningOperationType, status: ChatMessageStatus, tail?: string): ChatRoundOperation {
    if (type !== 'update-reasoning') this.tools.settle(status === 'failed' ? 'failed' : status === 'cancelled' ? 'cancelled' : 'completed');
    const operation: ChatRoundOperation = { type, content: this.document(tail), messageId: this.liveId, patch: this.patch(status) };
    if (this.adopted) this.liveId = this.adopted.id;
    return operation;
  }

  update(): ChatRoundOperation {
    return this.operation('update-reasoning', 'streaming');
  }

  terminalOperation(state: TerminalState, text?: string): ChatRoundOperation {
    const tail =
      text ??
      (state === 'failed'
        ? this.translate(CHAT_TEXT_KEYS.failureParagraph)
        : state === 'cancelled'
          ? this.translate(CHAT_TEXT_KEYS.cancelledParagraph)
          : undefined);
    return this.operation(TERMINAL_OPERATION[state], state === 'completed' ? 'sent' : state, tail);
  }

  /** Settles the live message before a summary, when there is anything to settle. */
  finish(): ChatRoundOperation | undefined {
    if (this.terminal) return this.terminalOperation(this.terminal);
    if (this.collected() || this.adopted) return this.operation('complete-reasoning', 'sent');
    return undefined;
  }

  async *follow(events: AsyncIterator<SessionStreamEvent>, signal: AbortSignal | undefined): AsyncGenerator<ChatRoundOperation, void, undefined> {
    try {
      for (;;) {
        const next = await nextEventBefore(events, signal, this.deadline);
        if (next.done) {
          yield* this.streamEnded();
          yield* this.settleNotices();
          return;
        }
        const operations = this.classifyIsolated(next.value);
        for (const operation of operations) if (operation !== ROUND_ENDS) yield operation;
        if (operations.includes(ROUND_ENDS)) {
          yield* this.settleNotices();
          return;
        }
      }
    } catch (error) {
      if (isAbortError(error) || error instanceof ChatRoundActivityTimeoutError || signal?.aborted) return;
      this.tools.settle('failed');
      yield {
        type: 'fail-reasoning',
        content: this.document(this.translate(CHAT_TEXT_KEYS.failureParagraph)),
        messageId: this.liveId,
        patch: { status: 'failed' },
      };
      yield* this.settleNotices();
    }
  }

  /**
   * The operations of one event. An event that cannot be handled is reported and skipped: a
   * malformed piece of content never costs the round.
   */
  classifyIsolated(event: SessionStreamEvent): (ChatRoundOperation | typeof ROUND_ENDS)[] {
    try {
      return [...this.classify(event)];
    } catch (error) {
      sessionStreamsConfig.reportEventError(error, event);
      return [];
    }
  }

  /**
   * The round's own notices when it ends: running history compactions are completed and the
   * request's model-retry notices dismissed, except a retry whose run is known to be working.
   */
  *settleNotices(): Generator<ChatRoundOperation> {
    for (const message of this.shownNotices.settle(this.requestUuid, this.runs)) yield { type: 'upsert-runtime-notice', message };
  }

  *streamEnded(): Generator<ChatRoundOperation> {
    if (this.terminal) yield this.terminalOperation(this.terminal);
    else if (this.adopted || this.collected()) yield this.operation('complete-reasoning', 'sent');
    else {
      this.tools.settle('failed');
      yield { type: 'fail-reasoning', content: documentOf(paragraph(this.translate(CHAT_TEXT_KEYS.failureParagraph))), messageId: this.liveId, patch: this.patch('failed') };
    }
  }

  *summaryAndEnd(summary: ChatMessage, divider?: ChatMessage): Generator<ChatRoundOperation | typeof ROUND_ENDS> {
    const finished = this.finish();
    if (finished) yield finished;
    yield { type: 'append-summary', message: summary, ...(divider ? { dividerMessage: divider } : {}) };
    yield ROUND_ENDS;
  }

  /** Whether an id names this round's request, directly or as the echo of an answer to one of its plan interactions. */
  isRequest(id: string | undefined): boolean {
    return id !== undefined && (id === this.requestUuid || planInteractionEchoes.resolveRequest(id) === this.requestUuid);
  }

  concerns(event: SessionStreamEvent): boolean {
    return requestLinks(event).some((id) => this.isRequest(id));
  }

  *classify(event: SessionStreamEvent): Generator<ChatRoundOperation | typeof ROUND_ENDS> {
    const type = effectiveEventType(event);
    if (observePlanInteractionEcho(event) !== undefined) return;
    const run = type === 'reply_run' || type === 'chat:agent_event' ? replyRunFromEvent(event) : undefined;
    if (run && this.isRequest(run.requestMessageUuid)) {
      this.runs = mergeReplyRuns(this.runs, [run]);
      this.rearm();
      const answered = this.runs.map((known) => known.answerMessageUuid).find((id) => id !== undefined && this.unthreaded.has(id));
      if (answered) {
        yield* this.formalSummary(this.unthreaded.get(answered) as ChatMessage);
        return;
      }
      // Every run is over: the round ends here. An answer still on its way arrives as a live message.
      const outcome = runsOutcome(this.runs);
      if (outcome) {
        yield this.terminalOperation(outcome);
        yield ROUND_ENDS;
        return;
      }
      yield this.update();
      return;
    }
    if (type === 'session_summary') {
      const summary = normalizeSessionSummary(event);
      // A summary that names another request belongs to an earlier round (a replayed stream
      // brings those again); it must not settle this one.
      if (summary && (summary.replyToMessageId === undefined || this.isRequest(summary.replyToMessageId))) {
        this.rearm();
        const message = { ...summary, replyToMessageId: summary.replyToMessageId ?? this.requestUuid };
        yield* this.summaryAndEnd(message, taskCloseDivider(message, this.translate));
        return;
      }
    }
    if (type?.startsWith('plan_')) {
      const plan = normalizePlanEvent(event);
      if (plan && (this.isRequest(plan.replyToMessageId) || this.isRequest(plan.messageUuid))) {
        this.rearm();
        if (plan.kind === 'runtime' && plan.payload.event_type === 'plan_update') return;
        if (plan.kind === 'interaction') {
          const { plan_id: planId, interaction_schema: schema, plan_revision: revision } = plan.payload;
          planInteractionEchoes.register(planId, schema.schema_id, revision, this.requestUuid);
        }
        const message = planEventMessage(plan, this.authorId);
        if (isTerminalPlanEvent(plan.kind === 'runtime' ? plan.payload.event_type : undefined)) {
          yield* this.summaryAndEnd(message);
        } else {
          yield { type: 'append-summary', message };
          yield ROUND_ENDS;
        }
        return;
      }
    }
    if (type === 'history_compaction') {
      const compaction = normalizeHistoryCompaction(event);
      if (compaction && this.isRequest(compaction.replyToMessageId) && !this.seenNotices.has(compaction.eventUuid)) {
        this.seenNotices.add(compaction.eventUuid);
        this.rearm();
        yield { type: 'upsert-runtime-notice', message: this.shownNotices.compaction(compaction) };
        return;
      }
    }
    if (type === 'agent_config_activation') {
      const notice = this.notices.message(event);
      if (notice && this.isRequest(notice.replyToMessageId)) {
        yield { type: 'upsert-runtime-notice', message: notice };
        return;
      }
    }
    if (type === 'agent_runtime_progress') {
      const retry = normalizeLlmRetryEvent(event);
      if (retry && this.isRequest(retry.replyToMessageId)) {
        this.rearm();
        yield { type: 'upsert-runtime-notice', message: this.shownNotices.retry(retry) };
        return;
      }
    }
    if (type === 'agent_web_ui_block') {
      const block = normalizeCanvasBlockEvent(event);
      if (block) this.canvases.set(block.messageUuid, addCanvasBlock(this.canvases.get(block.messageUuid), block));
      return;
    }
    const call = type === 'a2a_call' || type === 'chat:agent_event' ? normalizeA2aCallEvent(event) : undefined;
    if (call && this.isRequest(call.sourceMessageUuid)) {
      this.a2aCalls = mergeA2aCalls(this.a2aCalls, [call]);
      this.rearm();
      yield this.update();
      return;
    }
    if (type === 'pre_search') {
      const plan = normalizePreSearchEvent(event, this.sessionUuid);
      if (plan && this.isRequest(plan.requestMessageUuid)) {
        const unmatched = this.runs.length > 0 && !this.runs.some((known) => preSearchPlanBelongsToRun(plan, known));
        const otherAuthor = this.preSearchPlans[0] !== undefined && this.preSearchPlans[0].authorId !== plan.authorId;
        if (unmatched || otherAuthor) return;
        this.authorId = plan.authorId;
        this.preSearchPlans = mergePreSearchPlans(this.preSearchPlans, plan);
        this.rearm();
        yield this.update();
        return;
      }
    }
    if (type === 'subagent_lifecycle' || type === 'subagent_progress') {
      const subagent = normalizeSubagentEvent(event);
      if (!subagent) return;
      const relevant =
        subagent.kind === 'lifecycle'
          ? this.isRequest(subagent.run.parentMessageUuid)
          : this.isRequest(subagent.parentMessageUuid) || this.subagents.some((known) => known.id === subagent.subagentId);
      if (!relevant) return;
      const next = applySubagentEvent(this.subagents, subagent);
      if (next === this.subagents) return;
      this.subagents = next;
      this.rearm();
      const payload = payloadOf(event);
      this.adoptAuthor(readString(payload.sender_id), this.authorProfile, parseDate(payload.timestamp) ?? parseDate(payload.created_at) ?? new Date());
      this.terminal = undefined;
      yield this.update();
      return;
    }
    if (type === 'agent_runtime_result') {
      const result = normalizeRuntimeResult(event);
      if (result && this.isRequest(result.replyToMessageId)) {
        this.rearm();
        yield* this.summaryAndEnd(runtimeResultMessage(result, { canContinueFromStream: true }));
        return;
      }
    }
    if (type === 'control:cancel_result' || type === 'message_cancel_result') {
      const cancel = normalizeCancelResult(event);
      if (cancel && this.isRequest(cancel.targetMessageId)) {
        this.rearm();
        yield this.terminalOperation(this.terminal === 'cancelled' ? 'cancelled' : 'failed', cancel.cancelError);
        yield ROUND_ENDS;
        return;
      }
    }
    if (type === 'chat:agent_tool_call') {
      const tool = normalizeToolCallEvent(event);
      if (tool && this.isRequest(tool.replyToMessageId)) {
        this.rearm();
        this.terminal = undefined;
        this.adoptAuthor(tool.authorId, tool.authorProfile, parseDate(tool.createdAt));
        const commentary = toolCommentaryDocument(tool);
        if (commentary) this.text = mergeDocuments(this.text, commentary);
        this.tools.apply(tool);
        yield this.update();
        return;
      }
    }
    if (type === 'chat:agent_thinking' && !isAgentOutputStreamEvent(event)) {
      const thinking = normalizeThinkingEvent(event);
      if (thinking && this.isRequest(thinking.replyToMessageId)) {
        this.rearm();
        this.adoptAuthor(thinking.authorId, thinking.authorProfile, thinking.createdAt);
        this.text = mergeDocuments(this.text, thinking.content);
        if (thinking.final) {
          const reason = thinking.finishReason;
          if (reason === 'completed' || reason === 'failed' || reason === 'cancelled') this.terminal = reason;
          return;
        }
        this.terminal = undefined;
        yield this.update();
        return;
      }
    }
    const formal = normalizeFormalMessage(event);
    if (formal && !formal.authorId.startsWith('user:')) {
      yield* this.classifyFormal(formal);
      return;
    }
    if (this.terminal) {
      yield this.terminalOperation(this.terminal);
      yield ROUND_ENDS;
    }
  }

  runOfRequest(runId: string | undefined): boolean {
    return runId !== undefined && this.runs.some((known) => known.id === runId);
  }

  namedAsAnswer(message: ChatMessage): boolean {
    const id = message.messageUuid ?? message.id;
    return this.runs.some((known) => known.answerMessageUuid === id);
  }

  withCanvas(message: ChatMessage): ChatMessage {
    const set = this.canvases.get(message.messageUuid ?? message.id);
    return set ? { ...message, content: applyCanvasBlocks(message.content, set) } : message;
  }

  *classifyFormal(incoming: ChatMessage): Generator<ChatRoundOperation | typeof ROUND_ENDS> {
    const message = this.withCanvas({ ...incoming });
    // A reply to the echo of an answer to one of this round's plan interactions replies to the request.
    if (message.replyToMessageId !== undefined && this.isRequest(message.replyToMessageId)) message.replyToMessageId = this.requestUuid;
    if (!message.replyToMessageId && this.runOfRequest(message.replyRunId)) message.replyToMessageId = this.requestUuid;
    const unthreaded = !message.replyToMessageId && !message.requestMessageId && !message.replyRunId;
    let relevant: boolean;
    if (message.requestMessageId !== undefined) relevant = this.isRequest(message.requestMessageId);
    else if (message.replyRunId !== undefined && this.runs.length > 0) relevant = this.runOfRequest(message.replyRunId);
    else relevant = message.hasExplicitPresentation === true || !message.replyToMessageId || this.isRequest(message.replyToMessageId);
    if (message.replyToMessageId && !this.isRequest(message.replyToMessageId) && !this.runOfRequest(message.replyRunId)) relevant = false;
    if (this.runs.length > 0 && unthreaded && !this.namedAsAnswer(message)) relevant = false;
    if (!relevant) {
      if (unthreaded) this.unthreaded.set(message.messageUuid ?? message.id, message);
      return;
    }
    const failedOrCancelled = message.status === 'failed' || message.status === 'cancelled';
    const isSummary =
      message.presentation === 'summary' ||
      (!message.hasExplicitPresentation &&
        !failedOrCancelled &&
        (this.isRequest(message.replyToMessageId) || (unthreaded && this.namedAsAnswer(message) && message.status === 'sent')));
    if (isSummary) {
      yield* this.formalSummary(message);
      return;
    }
    this.rearm();
    this.adopted = message;
    if (message.status === 'cancelled' || message.status === 'failed') {
      yield this.operation(message.status === 'cancelled' ? 'cancel-reasoning' : 'fail-reasoning', message.status);
      yield ROUND_ENDS;
      return;
    }
    yield this.update();
  }

  *formalSummary(held: ChatMessage): Generator<ChatRoundOperation | typeof ROUND_ENDS> {
    this.rearm();
    const formal = this.withCanvas(held);
    const summary: ChatMessage = {
      id: formal.id,
      authorId: formal.authorId,
      content: formal.content,
      createdAt: formal.createdAt,
      presentation: 'summary',
      status: formal.status ?? 'sent',
      replyToMessageId: formal.replyToMessageId ?? formal.requestMessageId ?? this.requestUuid,
      mentionedTargetIds: formal.mentionedTargetIds ?? [...this.payload.mentionedTargetIds],
      ...(formal.messageUuid ? { messageUuid: formal.messageUuid } : {}),
      ...(formal.authorProfile ? { authorProfile: formal.authorProfile } : {}),
      ...(formal.attachments ? { attachments: formal.attachments } : {}),
      ...(this.a2aCalls.length > 0 || formal.a2aCalls ? { a2aCalls: mergeA2aCalls(formal.a2aCalls ?? [], this.a2aCalls) } : {}),
    };
    if (this.collected() || this.adopted) yield this.operation('complete-reasoning', 'sent');
    yield { type: 'append-summary', message: summary };
    yield ROUND_ENDS;
  }
}

/** Marker a classification yields when the round is settled. */
const ROUND_ENDS = Symbol('round-ends');

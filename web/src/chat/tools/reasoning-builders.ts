import { LruMap } from '../events/bounded';
import { parseDate, payloadOf, readString } from '../events/read';
import { effectiveEventType, type SessionStreamEvent } from '../events/session-stream-event';
import type { AuthorProfile } from '../messages/author-profile';
import type { ChatMessage, ChatMessageStatus } from '../messages/chat-message';
import type { ContentDocument } from '../messages/content-document';
import { normalizeThinkingEvent, type ThinkingEvent } from '../messages/normalize-message';
import { normalizeSubagentEvent, type SubagentEvent, type SubagentRun } from '../notices/subagents';
import { isAgentOutputStreamEvent } from '../projection/agent-output-projection';
import type { ReplyRun } from '../reply-runs/reply-run';
import { ReasoningBuilder } from './reasoning-builder';
import { normalizeToolCallEvent, type ToolCall } from './tool-call';

export interface ReasoningBuilderTouch {
  authorId: string;
  authorProfile?: AuthorProfile;
  createdAt: Date;
  runs?: ReplyRun[];
  runStart?: Date;
  processActivity?: boolean;
  content?: ContentDocument;
}

function holdsProgress(run: SubagentRun, progressId: string): boolean {
  return run.progress?.id === progressId || (run.knownProgressIds ?? []).includes(progressId) || (run.supersededProgressIds ?? []).includes(progressId);
}

/**
 * The reasoning builders of a conversation, one per request message: each folds its request's
 * tool calls, older thinking events and subagents into one live "reasoning" message.
 */
export class ReasoningBuilders {
  readonly #builders = new LruMap<string, ReasoningBuilder>();

  get(requestMessageId: string): ReasoningBuilder | undefined {
    return this.#builders.peek(requestMessageId);
  }

  /** The request's builder, made when missing; an existing one takes the new author, profile and time. */
  getOrCreate(requestMessageId: string, touch: ReasoningBuilderTouch): ReasoningBuilder {
    const existing = this.#builders.peek(requestMessageId);
    if (existing) {
      existing.touch(touch);
      return existing;
    }
    const builder = new ReasoningBuilder(requestMessageId, touch);
    if (touch.runs) builder.replyRuns = touch.runs;
    this.#builders.set(requestMessageId, builder);
    return builder;
  }

  applyToolCall(call: ToolCall): ReasoningBuilder | undefined {
    if (call.replyToMessageId === undefined) return undefined;
    const builder = this.getOrCreate(call.replyToMessageId, {
      authorId: call.authorId,
      ...(call.authorProfile ? { authorProfile: call.authorProfile } : {}),
      createdAt: parseDate(call.createdAt) ?? new Date(),
      processActivity: true,
    });
    builder.applyToolCall(call);
    return builder;
  }

  applyThinking(thinking: ThinkingEvent): ReasoningBuilder | undefined {
    if (thinking.replyToMessageId === undefined) return undefined;
    const builder = this.getOrCreate(thinking.replyToMessageId, {
      authorId: thinking.authorId,
      ...(thinking.authorProfile ? { authorProfile: thinking.authorProfile } : {}),
      createdAt: thinking.createdAt,
      processActivity: true,
    });
    builder.applyThinking(thinking);
    return builder;
  }

  /**
   * A subagent event goes to the builder of its parent message; a progress event that names no
   * parent goes to the builder already holding that subagent and progress id. Returns the builder
   * only when its subagents changed.
   */
  applySubagent(event: SubagentEvent, author: { authorId: string; createdAt: Date }): ReasoningBuilder | undefined {
    const parent = event.kind === 'lifecycle' ? event.run.parentMessageUuid : event.parentMessageUuid;
    let builder: ReasoningBuilder | undefined;
    // A lifecycle event may start its parent's builder; progress only ever adds to a known subagent.
    if (parent) builder = event.kind === 'lifecycle' ? this.getOrCreate(parent, author) : this.get(parent);
    else if (event.kind === 'progress') {
      for (const candidate of this.#all()) {
        if (candidate.subagents.some((run) => run.id === event.subagentId && holdsProgress(run, event.progress.id))) builder = candidate;
      }
    }
    return builder?.applySubagent(event) ? builder : undefined;
  }

  /** Folds one process event into its request's builder; the builder's message when it changed. */
  applyEvent(event: SessionStreamEvent): ChatMessage | undefined {
    const type = effectiveEventType(event);
    let builder: ReasoningBuilder | undefined;
    if (type === 'chat:agent_tool_call') {
      const call = normalizeToolCallEvent(event);
      builder = call ? this.applyToolCall(call) : undefined;
    } else if (type === 'chat:agent_thinking' && !isAgentOutputStreamEvent(event)) {
      const thinking = normalizeThinkingEvent(event);
      builder = thinking ? this.applyThinking(thinking) : undefined;
    } else {
      const subagent = normalizeSubagentEvent(event);
      if (subagent) {
        const payload = payloadOf(event);
        const authorId = readString(payload.sender_id) ?? readString(event.sender_id);
        const createdAt = parseDate(payload.timestamp) ?? parseDate(payload.created_at) ?? new Date();
        const parent = subagent.kind === 'lifecycle' ? subagent.run.parentMessageUuid : subagent.parentMessageUuid;
        const known = parent ? this.get(parent) : undefined;
        const resolvedAuthor = authorId ?? known?.authorId;
        if (resolvedAuthor !== undefined || !parent) builder = this.applySubagent(subagent, { authorId: resolvedAuthor ?? '', createdAt });
      }
    }
    return builder?.hasContent() ? builder.toMessage() : undefined;
  }

  /** Settles the request's builder (active tool calls follow the status); its message when it has content. */
  finalize(requestMessageId: string, status: ChatMessageStatus = 'sent'): ChatMessage | undefined {
    return this.#builders.peek(requestMessageId)?.finalize(status);
  }

  /** The request's builder first, then every other builder with content, all settled as sent. */
  finalizeAll(requestMessageId: string): ChatMessage[] {
    const out: ChatMessage[] = [];
    const first = this.finalize(requestMessageId);
    if (first) out.push(first);
    for (const builder of this.#all()) {
      if (builder.replyToMessageId === requestMessageId) continue;
      const message = builder.finalize('sent');
      if (message) out.push(message);
    }
    return out;
  }

  #all(): ReasoningBuilder[] {
    return this.#builders.values();
  }
}

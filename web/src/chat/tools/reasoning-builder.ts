import type { AuthorProfile } from '../messages/author-profile';
import type { ChatMessage, ChatMessageStatus } from '../messages/chat-message';
import { emptyDocument, mergeDocuments, type ContentDocument, type ContentNode } from '../messages/content-document';
import type { ThinkingEvent } from '../messages/normalize-message';
import { applySubagentEvent, isSubagentFinished, type SubagentEvent, type SubagentRun } from '../notices/subagents';
import type { ReplyRun } from '../reply-runs/reply-run';
import type { ToolCall } from './tool-call';
import { mergeToolCallNodes, toolCallDuplicateKey, toolCallToNode, type ToolCallNode } from './tool-call-node';

export function reasoningMessageId(requestMessageId: string): string {
  return `chat-live-replay-reasoning:${requestMessageId}`;
}

/** Commentary of a call that is not tied to the streamed output joins the reasoning text. */
export function toolCommentaryDocument(call: ToolCall): ContentDocument | undefined {
  if ((call.status !== 'running' && call.status !== 'repair_required') || call.outputSource) return undefined;
  const nodes: ContentNode[] = [];
  if (call.progressFeedback && call.progressFeedback !== call.commentary) nodes.push({ type: 'paragraph', text: call.progressFeedback });
  if (call.commentary) nodes.push({ type: 'markdown', text: call.commentary });
  return nodes.length > 0 ? { type: 'doc', nodes } : undefined;
}

/**
 * Tool-call nodes of one live message, kept in first-seen order and replaced in place on update;
 * a retried call (same tool and command, new id) cancels the earlier active one.
 */
export class ToolCallCatalogue {
  readonly #nodes = new Map<string, ToolCallNode>();

  apply(call: ToolCall): ToolCallNode {
    const incoming = toolCallToNode(call, call.toolName ?? 'Tool');
    const known = this.#nodes.get(call.toolCallId);
    if (!known && incoming.status === 'active') this.#cancelSuperseded(incoming);
    const node = known ? mergeToolCallNodes(known, incoming) : incoming;
    this.#nodes.set(call.toolCallId, node);
    return node;
  }

  #cancelSuperseded(incoming: ToolCallNode): void {
    const key = toolCallDuplicateKey(incoming);
    if (key === undefined) return;
    const earlier = [...this.#nodes.entries()].reverse().find(([, node]) => node.status === 'active' && toolCallDuplicateKey(node) === key);
    if (earlier) this.#nodes.set(earlier[0], { ...earlier[1], status: 'cancelled' });
  }

  /** Settles every active or pending node with the outcome of the round. */
  settle(status: 'completed' | 'failed' | 'cancelled'): void {
    for (const [id, node] of this.#nodes) if (node.status === 'active') this.#nodes.set(id, { ...node, status });
  }

  nodes(): ToolCallNode[] {
    return [...this.#nodes.values()];
  }

  get size(): number {
    return this.#nodes.size;
  }

  hasUnsettled(): boolean {
    for (const node of this.#nodes.values()) if (node.status === 'active' || node.status === 'pending') return true;
    return false;
  }
}

/** Folds one request's process events (tool calls, older thinking, subagents) into one reasoning message. */
export class ReasoningBuilder {
  authorId: string;
  authorProfile: AuthorProfile | undefined;
  createdAt: Date;
  processStartedAt: Date | undefined;
  replyRuns: ReplyRun[] = [];
  subagents: readonly SubagentRun[] = [];
  status: ChatMessageStatus = 'streaming';
  isFinalized = false;
  readonly messageId: string;
  readonly #tools = new ToolCallCatalogue();
  #text: ContentDocument;

  constructor(
    readonly replyToMessageId: string,
    init: { authorId: string; authorProfile?: AuthorProfile; createdAt: Date; runStart?: Date; processActivity?: boolean; content?: ContentDocument },
  ) {
    this.messageId = reasoningMessageId(replyToMessageId);
    this.authorId = init.authorId;
    this.authorProfile = init.authorProfile;
    this.createdAt = init.runStart && init.runStart < init.createdAt ? init.runStart : init.createdAt;
    if (init.processActivity) this.processStartedAt = init.createdAt;
    this.#text = init.content ?? emptyDocument();
  }

  touch(update: { authorId: string; authorProfile?: AuthorProfile; createdAt: Date; runs?: ReplyRun[]; runStart?: Date; processActivity?: boolean }): void {
    this.authorId = update.authorId;
    this.authorProfile = update.authorProfile;
    this.createdAt = update.createdAt;
    if (update.processActivity && (!this.processStartedAt || update.createdAt < this.processStartedAt)) this.processStartedAt = update.createdAt;
    if (update.runs) this.replyRuns = update.runs;
    if (update.runStart && update.runStart < this.createdAt) this.createdAt = update.runStart;
  }

  applyToolCall(call: ToolCall): void {
    const commentary = toolCommentaryDocument(call);
    if (commentary) this.#text = mergeDocuments(this.#text, commentary);
    this.#tools.apply(call);
  }

  applySubagent(event: SubagentEvent): boolean {
    const next = applySubagentEvent(this.subagents, event);
    if (next === this.subagents) return false;
    this.subagents = next;
    return true;
  }

  applyThinking(thinking: ThinkingEvent): void {
    this.#text = mergeDocuments(this.#text, thinking.content);
    if (!thinking.final) {
      this.status = 'streaming';
      return;
    }
    if (thinking.finishReason === 'failed') this.status = 'failed';
    else if (thinking.finishReason === 'cancelled') this.status = 'cancelled';
    else {
      this.#tools.settle('completed');
      this.status = 'sent';
    }
  }

  hasContent(): boolean {
    return this.subagents.length > 0 || this.#tools.size > 0 || this.#text.nodes.length > 0;
  }

  content(): ContentDocument {
    return { type: 'doc', nodes: [...this.#text.nodes, ...this.#tools.nodes()] };
  }

  toMessage(): ChatMessage {
    const runStarts = this.replyRuns
      .map((run) => Date.parse(run.startedAt ?? run.queuedAt))
      .filter((ms) => Number.isFinite(ms));
    const createdAt = runStarts.length > 0 ? new Date(Math.min(...runStarts)) : (this.processStartedAt ?? this.createdAt);
    let status = this.status;
    if (!this.isFinalized && status !== 'failed' && status !== 'cancelled') {
      if (this.#tools.hasUnsettled() || this.subagents.some((run) => !isSubagentFinished(run))) status = 'streaming';
    }
    return {
      id: this.messageId,
      authorId: this.authorId,
      ...(this.authorProfile ? { authorProfile: this.authorProfile } : {}),
      content: this.content(),
      createdAt,
      presentation: 'reasoning',
      replyToMessageId: this.replyToMessageId,
      status,
      ...(this.replyRuns.length > 0 ? { replyRuns: this.replyRuns } : {}),
      ...(this.subagents.length > 0 ? { subagents: [...this.subagents] } : {}),
    };
  }

  finalize(status: ChatMessageStatus = 'sent'): ChatMessage | undefined {
    if (!this.hasContent()) return undefined;
    this.#tools.settle(status === 'failed' ? 'failed' : status === 'cancelled' ? 'cancelled' : 'completed');
    this.status = status;
    this.isFinalized = true;
    return this.toMessage();
  }
}

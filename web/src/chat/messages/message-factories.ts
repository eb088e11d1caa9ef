import { parseDate, readRecord, readString, type JsonRecord } from '../events/read';
import type { MessageAttachment, PendingAttachment } from '../helpers/attachments';
import { normalizeReplyRuns, type ReplyRunObservation } from '../reply-runs/reply-run';
import type { ToolCallNode } from '../tools/tool-call-node';
import { authorProfileOf } from './author-profile';
import type { ChatMessage } from './chat-message';
import { CHAT_TEXT_KEYS, type ChatTranslate } from './chat-texts';
import { makeClientId } from './client-id';
import { documentOf, emptyDocument, paragraph, type ContentDocument, type StepEntry } from './content-document';

export function failureDocument(translate: ChatTranslate): ContentDocument {
  return documentOf(paragraph(translate(CHAT_TEXT_KEYS.failureParagraph)));
}

export function localUserMessage(input: {
  authorId: string;
  content: ContentDocument;
  attachments?: MessageAttachment[];
  pendingAttachments?: PendingAttachment[];
  mentionedTargetIds?: string[];
}): ChatMessage {
  return {
    id: makeClientId('chat-message-local'),
    authorId: input.authorId,
    content: input.content,
    createdAt: new Date(),
    status: 'sent',
    ...(input.attachments?.length ? { attachments: input.attachments } : {}),
    ...(input.pendingAttachments?.length ? { pendingAttachments: input.pendingAttachments } : {}),
    ...(input.mentionedTargetIds?.length ? { mentionedTargetIds: input.mentionedTargetIds } : {}),
  };
}

export function streamingReasoningMessage(authorId: string, extra: Partial<ChatMessage> = {}): ChatMessage {
  return {
    id: makeClientId('chat-stream'),
    authorId,
    content: emptyDocument(),
    createdAt: new Date(),
    presentation: 'reasoning',
    status: 'streaming',
    ...extra,
  };
}

export function summaryMessage(authorId: string, content: ContentDocument, extra: Partial<ChatMessage> = {}): ChatMessage {
  return { id: makeClientId('chat-summary'), authorId, content, createdAt: new Date(), presentation: 'summary', status: 'sent', ...extra };
}

/** The user message as the send answer confirms it. */
export function confirmedUserMessage(local: ChatMessage, result: JsonRecord, observation: ReplyRunObservation): ChatMessage {
  const uuid = readString(result.message_uuid);
  const stored = readRecord(result.message);
  const createdAt = parseDate(readString(result.created_at)) ?? parseDate(readString(stored?.created_at)) ?? new Date();
  const profile = authorProfileOf(stored?.creator_info);
  const anchor = stored ? (typeof stored.id === 'number' ? String(stored.id) : readString(stored.id)) : undefined;
  const runs = normalizeReplyRuns(result.reply_runs, observation).filter((run) => uuid === undefined || run.requestMessageUuid === uuid);
  const message: ChatMessage = { ...local, id: uuid ?? makeClientId('chat-message'), createdAt, status: 'sent' };
  if (uuid !== undefined) message.messageUuid = uuid;
  if (profile) message.authorProfile = profile;
  if (anchor !== undefined) message.anchorId = anchor;
  if (runs.length > 0) message.replyRuns = runs;
  return message;
}

export function processDocument(
  translate: ChatTranslate,
  base: ContentDocument,
  steps: StepEntry[],
  toolNodes: ToolCallNode[],
  tail?: string,
): ContentDocument {
  const nodes = [...base.nodes];
  if (steps.length > 0) nodes.push({ type: 'steps', heading: translate(CHAT_TEXT_KEYS.stepsHeading), steps });
  nodes.push(...toolNodes);
  const trimmed = tail?.trim();
  if (trimmed) nodes.push(paragraph(trimmed));
  return { type: 'doc', nodes };
}

/** The divider shown before a session's closing summary. */
export function taskCloseDivider(closed: Pick<ChatMessage, 'id' | 'messageUuid' | 'createdAt'>, translate: ChatTranslate): ChatMessage {
  return {
    id: `${closed.messageUuid ?? closed.id}-divider`,
    authorId: 'system:task-close',
    content: documentOf(paragraph(translate(CHAT_TEXT_KEYS.taskCompleted))),
    createdAt: closed.createdAt,
    presentation: 'divider',
    status: 'sent',
  };
}

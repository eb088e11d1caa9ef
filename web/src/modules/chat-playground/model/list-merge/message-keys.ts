import type { ChatMessage, MessageAttachment } from '../../../../chat';
import { isTerminalReplyRunStatus } from '../../../../chat';
import { collapseWhiteSpace, documentPlainText } from './message-text';

export const LOCAL_MESSAGE_PREFIX = 'chat-message-local-';

export function isLocalOptimisticMessage(message: ChatMessage): boolean {
  return !message.messageUuid && message.id.startsWith(LOCAL_MESSAGE_PREFIX);
}

/** Author and server uuid of a plain message: the same message seen through two roads. */
export function identityKeyOf(message: ChatMessage): string | undefined {
  if (message.presentation || !message.messageUuid) return undefined;
  return JSON.stringify([message.authorId, message.messageUuid]);
}

function attachmentIdentity(attachment: MessageAttachment): string {
  if (attachment.kind === 'internal_asset') {
    return JSON.stringify({ assetUuid: attachment.assetUuid, kind: attachment.kind, name: attachment.name ?? '', type: attachment.type });
  }
  return JSON.stringify({
    channelUuid: attachment.channelUuid,
    key: attachment.key,
    kind: attachment.kind,
    name: attachment.name ?? '',
    platform: attachment.platform,
    sourceMessageId: attachment.sourceMessageId ?? '',
    type: attachment.type,
  });
}

export interface EquivalenceInput {
  attachments?: readonly MessageAttachment[];
  authorId: string;
  mentionedTargetIds?: readonly string[];
  replyToMessageId?: string;
  text: string;
}

/** What makes two sends of the current author the same send: text, mentions, attachments and reply target. */
export function equivalenceKey(input: EquivalenceInput): string {
  return JSON.stringify({
    attachments: (input.attachments ?? []).map(attachmentIdentity).sort(),
    authorId: input.authorId,
    mentionedTargetIds: [...(input.mentionedTargetIds ?? [])].sort(),
    replyToMessageId: input.replyToMessageId ?? '',
    text: collapseWhiteSpace(input.text),
  });
}

export function equivalenceKeyOf(message: ChatMessage): string | undefined {
  if (message.presentation) return undefined;
  return equivalenceKey({
    authorId: message.authorId,
    text: documentPlainText(message.content),
    ...(message.attachments ? { attachments: message.attachments } : {}),
    ...(message.mentionedTargetIds ? { mentionedTargetIds: message.mentionedTargetIds } : {}),
    ...(message.replyToMessageId ? { replyToMessageId: message.replyToMessageId } : {}),
  });
}

/** Keys under which two reasoning messages describe the same process of one request. */
export function processKeysOf(message: ChatMessage): string[] {
  if (message.presentation !== 'reasoning' || !message.replyToMessageId) return [];
  const runKeys = (message.replyRuns ?? []).map((run) => `reply-run:${run.id}`).sort();
  return [...runKeys, `request:${message.replyToMessageId}\u0000agent:${message.authorId.replace(/^agent:/, '')}`];
}

export function isReasoning(message: ChatMessage): boolean {
  return message.presentation === 'reasoning';
}

export function isTerminalStatus(status: ChatMessage['status']): boolean {
  return status === 'sent' || status === 'failed' || status === 'cancelled' || status === undefined;
}

export function hasProcessContent(message: ChatMessage): boolean {
  return (
    (message.preSearchPlans?.length ?? 0) > 0 ||
    message.content.nodes.length > 0 ||
    (message.subagents?.length ?? 0) > 0 ||
    (message.a2aCalls?.length ?? 0) > 0 ||
    (message.llmRetryHistory?.length ?? 0) > 0
  );
}

export function isPreSearchOnly(message: ChatMessage): boolean {
  return (
    (message.preSearchPlans?.length ?? 0) > 0 &&
    message.content.nodes.length === 0 &&
    !(message.replyRuns?.length) &&
    !(message.subagents?.length) &&
    !(message.a2aCalls?.length)
  );
}

export function hasVisiblePayload(message: ChatMessage): boolean {
  return (
    message.content.nodes.length > 0 ||
    (message.preSearchPlans?.length ?? 0) > 0 ||
    (message.subagents?.length ?? 0) > 0 ||
    (message.a2aCalls?.length ?? 0) > 0
  );
}

export function hasActiveRuns(message: ChatMessage): boolean {
  return (message.replyRuns ?? []).some((run) => !isTerminalReplyRunStatus(run.status));
}

export function runsCarryDetails(message: ChatMessage): boolean {
  return (message.replyRuns ?? []).some((run) => run.hasProcessDetails === true || (run.durationMs ?? 0) > 0);
}

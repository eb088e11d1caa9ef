import { memo, useEffect, useState, type KeyboardEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

import { replyRunsAggregateStatus, replyRunsElapsedMs, type ChatMessage, type MessageAttachment } from '../../../../chat';
import { Badge, Button, cx, FileTypeBadge } from '../../../../ui';
import { attachmentPreviewKey, type AttachmentPreviewCache } from '../chat-log/attachmentPreviewCache';
import type { RenderMessageBody } from './PlainDocumentBody';
import type { MessageListVariant } from './listItems';
import { MessageAvatar } from './MessageAvatar';
import type { MessageRenderMeta } from './renderMeta';

export interface AttachmentAction {
  attachment: MessageAttachment;
  attachmentIndex: number;
  message: ChatMessage;
}

/** Where thumbnails come from: the panel's preview cache and a loader of the attachment's bytes. */
export interface AttachmentPreviewSource {
  scopeKey: string;
  cache: AttachmentPreviewCache;
  fetchBlob: (action: AttachmentAction) => Promise<Blob | undefined>;
}

function Thumbnail({ action, source, fallback }: { action: AttachmentAction; source: AttachmentPreviewSource; fallback: ReactNode }) {
  const key = attachmentPreviewKey(source.scopeKey, action.message, action.attachment, action.attachmentIndex);
  const [loaded, setLoaded] = useState<{ key: string; url: string | undefined } | undefined>(() => {
    const url = source.cache.get(key);
    return url ? { key, url } : undefined;
  });
  useEffect(() => {
    let current = true;
    void source.cache.load(key, () => source.fetchBlob(action)).then((url) => {
      if (current) setLoaded({ key, url });
    });
    return () => {
      current = false;
    };
  }, [key, source, action]);
  const state = loaded?.key === key ? loaded : undefined;
  if (!state) return action.attachment.type === 'image' ? <span className="message-list__thumbnail message-list__thumbnail--loading" /> : <>{fallback}</>;
  if (!state.url) return <>{fallback}</>;
  return action.attachment.type === 'video' ? (
    <video className="message-list__thumbnail" src={state.url} muted preload="metadata" />
  ) : (
    <img className="message-list__thumbnail" src={state.url} alt="" />
  );
}

export interface MessageItemProps {
  message: ChatMessage;
  nextMessage?: ChatMessage | undefined;
  meta: MessageRenderMeta;
  variant: MessageListVariant;
  showIdentity: boolean;
  renderBody: RenderMessageBody;
  highlighted: boolean;
  collapsed: boolean;
  detailsLoading: boolean;
  onToggleCollapsed?: ((message: ChatMessage, collapsed: boolean) => void) | undefined;
  onCopy?: ((message: ChatMessage) => void) | undefined;
  onRetry?: ((message: ChatMessage) => void) | undefined;
  onNavigateReply?: ((messageId: string) => void) | undefined;
  onOpenAttachment?: ((action: AttachmentAction) => void) | undefined;
  onDownloadAttachment?: ((action: AttachmentAction) => void) | undefined;
  preview?: AttachmentPreviewSource | undefined;
}

function bareAuthor(id: string): string {
  return id.replace(/^agent:/, '');
}

function hasProcessDetails(message: ChatMessage): boolean {
  return (
    (message.replyRuns ?? []).some((run) => run.hasProcessDetails) ||
    (message.preSearchPlans?.length ?? 0) > 0 ||
    message.content.nodes.length > 0 ||
    (message.subagents?.length ?? 0) > 0 ||
    (message.a2aCalls?.length ?? 0) > 0 ||
    (message.llmRetryHistory?.length ?? 0) > 0
  );
}

export function durationText(ms: number, t: (key: string, options?: Record<string, unknown>) => string): string {
  const seconds = Math.max(1, Math.round(ms / 1000));
  if (seconds >= 60) return t('messageList.workspaceThinkingDurationMinutes', { minutes: Math.floor(seconds / 60), seconds: seconds % 60 });
  return t('messageList.workspaceThinkingDurationSeconds', { count: seconds });
}

export function reasoningTitle(message: ChatMessage, t: (key: string, options?: Record<string, unknown>) => string, fallbackMs?: number): string {
  const runs = message.replyRuns ?? [];
  if (runs.length > 0 && replyRunsAggregateStatus(runs) === 'recovering') return t('messageList.workspaceConnectionRecovering');
  const elapsed = runs.length > 0 ? replyRunsElapsedMs(runs) : undefined;
  if (message.status === 'streaming') {
    if (runs.some((run) => run.status === 'waiting_approval')) return t('messageList.workspaceWaitingApproval');
    return elapsed !== undefined && elapsed > 0 ? t('messageList.workspaceProcessingDuration', { duration: durationText(elapsed, t) }) : t('messageList.workspaceProcessing');
  }
  if (message.status === 'cancelled') return t('messageList.workspaceThinkingCancelled');
  if (message.status === 'failed') return t('messageList.workspaceThinkingFailed');
  const final = elapsed ?? fallbackMs;
  return final !== undefined && final > 0 ? t('messageList.workspaceThinkingCompleteDuration', { duration: durationText(final, t) }) : t('messageList.workspaceThinkingComplete');
}

function AttachmentCards({
  message,
  onOpen,
  onDownload,
  preview,
}: {
  message: ChatMessage;
  onOpen?: ((action: AttachmentAction) => void) | undefined;
  onDownload?: ((action: AttachmentAction) => void) | undefined;
  preview?: AttachmentPreviewSource | undefined;
}) {
  const { t } = useTranslation('chat');
  const attachments = message.attachments ?? [];
  if (attachments.length === 0) return null;
  return (
    <div className="message-list__attachments">
      {attachments.map((attachment, attachmentIndex) => {
        const media = attachment.type === 'image' || attachment.type === 'video';
        const action = { attachment, attachmentIndex, message };
        const handler = media ? (onOpen ?? onDownload) : (onDownload ?? onOpen);
        const name = attachment.name?.trim() || t(attachment.type === 'image' ? 'messageList.attachmentImageFallbackName' : 'messageList.attachmentFileFallbackName');
        const typeKey = attachment.type === 'image' ? 'Image' : attachment.type === 'video' ? 'Video' : 'File';
        return (
          <button
            key={`${attachmentIndex}`}
            type="button"
            className={cx('message-list__attachment', media && 'message-list__attachment--image')}
            disabled={!handler}
            onClick={() => handler?.(action)}
            aria-label={`${t(`messageList.attachment${typeKey}Action`)}: ${name}`}
          >
            {media && preview ? (
              <Thumbnail action={action} source={preview} fallback={<FileTypeBadge fileName={name} fallbackLabel={attachment.type === 'image' ? 'IMG' : 'VIDEO'} />} />
            ) : (
              <FileTypeBadge fileName={name} fallbackLabel={attachment.type === 'image' ? 'IMG' : attachment.type === 'video' ? 'VIDEO' : 'FILE'} />
            )}
            <span className="message-list__attachment-name">{name}</span>
            <span className="message-list__attachment-type">{t(`messageList.attachment${typeKey}Label`)}</span>
          </button>
        );
      })}
    </div>
  );
}

export const MessageItem = memo(function MessageItem(props: MessageItemProps) {
  const { message, nextMessage, meta, variant, showIdentity, renderBody, highlighted, collapsed, detailsLoading } = props;
  const { t } = useTranslation('chat');
  const workspace = variant === 'workspace';
  const isReasoning = message.presentation === 'reasoning';
  const reasoningCard = workspace && isReasoning;
  const isTrigger = message.sharedTaskTrigger !== undefined;
  const ownFailed = meta.isCurrentAuthor && message.status === 'failed' && !isTrigger && !isReasoning;
  const followedByBody =
    reasoningCard &&
    nextMessage !== undefined &&
    nextMessage.presentation !== 'reasoning' &&
    nextMessage.presentation !== 'divider' &&
    bareAuthor(nextMessage.authorId) === bareAuthor(message.authorId) &&
    nextMessage.replyToMessageId === message.replyToMessageId;
  const showHeader = !workspace || showIdentity || isTrigger;
  const showAvatar = showHeader && !isTrigger && (showIdentity || (!meta.isCurrentAuthor && !workspace));
  const canToggle = reasoningCard && message.status !== 'streaming' && hasProcessDetails(message);
  const resultState = workspace && !isReasoning && meta.author.type === 'skill' && !meta.isCurrentAuthor && (message.status === 'failed' || message.status === 'cancelled');
  const recovering = (message.replyRuns?.length ?? 0) > 0 && replyRunsAggregateStatus(message.replyRuns ?? []) === 'recovering';
  const streamCursor = message.status === 'streaming' && !reasoningCard && !recovering;
  const retry = ownFailed && props.onRetry ? () => props.onRetry?.(message) : undefined;
  const fallbackMs = followedByBody && nextMessage ? nextMessage.createdAt.getTime() - message.createdAt.getTime() : undefined;
  const onBubbleKey = (event: KeyboardEvent) => {
    if (retry && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      retry();
    }
  };
  return (
    <article
      className={cx(
        'message-list__item',
        meta.isCurrentAuthor && 'message-list__item--own',
        isReasoning && 'message-list__item--reasoning',
        highlighted && 'message-list__item--highlighted',
        ownFailed && 'message-list__item--failed',
      )}
      data-message-id={meta.anchorId}
      aria-label={meta.author.name}
    >
      {showHeader ? (
        <header className="message-list__header">
          {showAvatar ? <MessageAvatar avatar={meta.author.avatar} name={meta.author.name} /> : null}
          <span className="message-list__author">{meta.author.name}</span>
          {meta.author.type === 'skill' ? <Badge tone="success">{t(meta.isAgentAuthor ? 'messageList.agentBadge' : 'messageList.skillBadge')}</Badge> : null}
          {message.status === 'failed' ? <Badge tone="danger">{t('messageList.failedBadge')}</Badge> : null}
          {message.status === 'cancelled' ? <Badge>{t('messageList.cancelledBadge')}</Badge> : null}
          <time className="message-list__time" title={meta.fullTimeLabel} dateTime={meta.createdAtIso}>
            {meta.timeLabel}
          </time>
        </header>
      ) : null}
      {meta.replyPreview ? (
        props.onNavigateReply ? (
          <button
            type="button"
            className="collaboration-chat-panel__message-reply-context"
            aria-label={`${t('messageList.replyContextAuthor', { name: meta.replyPreview.authorName })} ${meta.replyPreview.text}`}
            onClick={() => props.onNavigateReply?.(meta.replyPreview?.messageId ?? '')}
          >
            <strong>{meta.replyPreview.authorName}</strong> {meta.replyPreview.text}
          </button>
        ) : (
          <div className="collaboration-chat-panel__message-reply-context">
            <strong>{meta.replyPreview.authorName}</strong> {meta.replyPreview.text}
          </div>
        )
      ) : meta.replyLink && props.onNavigateReply ? (
        <button type="button" className="collaboration-chat-panel__message-reply-context" onClick={() => props.onNavigateReply?.(meta.replyLink?.messageId ?? '')}>
          {t('messageList.replyLoadOriginal')}
        </button>
      ) : null}
      {reasoningCard ? (
        <div className="message-list__reasoning">
          <button
            type="button"
            className="message-list__reasoning-head"
            disabled={!canToggle || detailsLoading}
            aria-expanded={!collapsed}
            aria-label={canToggle ? t(collapsed ? 'messageList.actionExpandReasoning' : 'messageList.actionCollapseReasoning') : undefined}
            onClick={() => props.onToggleCollapsed?.(message, !collapsed)}
          >
            <span>{message.status === 'streaming' && !hasProcessDetails(message) ? t('messageList.workspaceThinkingStreaming') : reasoningTitle(message, t, fallbackMs)}</span>
            {detailsLoading ? <span className="message-list__spinner" aria-hidden="true" /> : null}
          </button>
          {collapsed ? null : <div className="message-list__reasoning-body">{renderBody(message)}</div>}
        </div>
      ) : (
        <div
          className={cx('message-list__bubble', workspace && ownFailed && 'message-list__bubble--failed')}
          {...(retry && workspace ? { role: 'button', tabIndex: 0, title: t('messageList.actionRetry'), onClick: retry, onKeyDown: onBubbleKey } : {})}
        >
          {resultState ? (
            <div className="message-list__result-state" role="status">
              <strong>{t(message.status === 'failed' ? 'messageList.agentRunFailedTitle' : 'messageList.agentRunCancelledTitle')}</strong>
              <span>{t(message.status === 'failed' ? 'messageList.agentRunFailedDescription' : 'messageList.agentRunCancelledDescription')}</span>
            </div>
          ) : null}
          {renderBody(message)}
          {streamCursor ? <span className="message-list__cursor">{t('messageList.workspaceThinkingStreaming')}</span> : null}
        </div>
      )}
      <AttachmentCards message={message} onOpen={props.onOpenAttachment} onDownload={props.onDownloadAttachment} preview={props.preview} />
      {!reasoningCard ? (
        <div className="message-list__actions">
          {workspace && !showIdentity && !isTrigger && !meta.isCurrentAuthor ? <span className="message-list__time">{meta.timeLabel}</span> : null}
          {props.onCopy ? (
            <Button size="sm" variant="ghost" onClick={() => props.onCopy?.(message)} aria-label={t('messageList.actionCopy')}>
              {t('messageList.actionCopyShort')}
            </Button>
          ) : null}
          {retry ? (
            <Button size="sm" variant="ghost" onClick={retry}>
              {t('messageList.actionRetry')}
            </Button>
          ) : null}
        </div>
      ) : null}
    </article>
  );
});

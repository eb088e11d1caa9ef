import { useVirtualizer, type Virtualizer } from '@tanstack/react-virtual';
import { memo, useCallback, useLayoutEffect, useMemo, useRef, type ReactNode, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';

import type { ChatMessage } from '../../../../chat';
import { Button } from '../../../../ui';
import { AttachedOutputPreviews } from '../process/OutputPreviewsContext';
import { MessageItem, type AttachmentAction, type AttachmentPreviewSource } from './MessageItem';
import type { RenderMessageBody } from './PlainDocumentBody';
import { RuntimeNoticeItem } from './RuntimeNoticeItem';
import {
  anchorIdOf,
  estimateItemSize,
  gapAfter,
  itemKeyOf,
  shouldVirtualize,
  windowIndexes,
  type EstimateContext,
  type MessageListItem,
  type MessageListVariant,
} from './listItems';
import type { MessageRenderMeta } from './renderMeta';

export interface MessageListProps {
  items: readonly MessageListItem[];
  metaById: ReadonlyMap<string, MessageRenderMeta>;
  variant: MessageListVariant;
  currentAuthorId?: string | undefined;
  showIdentity: boolean;
  renderBody: RenderMessageBody;
  viewportRef: RefObject<HTMLDivElement | null>;
  collapsedKeys: ReadonlySet<string>;
  reasoningDetailsLoadingIds?: ReadonlySet<string> | undefined;
  onToggleReasoning?: ((message: ChatMessage, collapsed: boolean) => void) | undefined;
  onCopy?: ((message: ChatMessage) => void) | undefined;
  onRetry?: ((message: ChatMessage) => void) | undefined;
  onNavigateReply?: ((messageId: string) => void) | undefined;
  onOpenAttachment?: ((action: AttachmentAction) => void) | undefined;
  onDownloadAttachment?: ((action: AttachmentAction) => void) | undefined;
  attachmentPreview?: AttachmentPreviewSource | undefined;
  focusMessageId?: string | undefined;
  forceFullRenderForFocus?: boolean | undefined;
  highlightedMessageId?: string | undefined;
  historyRestoreAnchorMessageId?: string | undefined;
  isLoadingHistory: boolean;
  isLoadingInitialMessages: boolean;
  historyError?: string | undefined;
  showHistoryControls: boolean;
  requestHistoryLoad?: (() => void) | undefined;
  showSessionMarker: boolean;
  membersCount: number;
  hideDefaultEmpty?: boolean | undefined;
  interactionMode?: 'single-agent' | 'multi' | undefined;
  /** Called after the windowed list changed its layout (measurements, range). */
  onLayoutChange?: (() => void) | undefined;
}

interface RowProps
  extends Pick<
    MessageListProps,
    | 'metaById'
    | 'variant'
    | 'showIdentity'
    | 'renderBody'
    | 'collapsedKeys'
    | 'reasoningDetailsLoadingIds'
    | 'onToggleReasoning'
    | 'onCopy'
    | 'onRetry'
    | 'onNavigateReply'
    | 'onOpenAttachment'
    | 'onDownloadAttachment'
    | 'attachmentPreview'
    | 'highlightedMessageId'
  > {
  item: MessageListItem;
}

/**
 * Rows compare what they draw, not the list-wide containers: the meta map and the items are
 * rebuilt whenever the list changes, while most rows stay the same.
 */
function sameRow(previous: RowProps, next: RowProps): boolean {
  for (const key of Object.keys(next) as (keyof RowProps)[]) {
    if (key === 'item' || key === 'metaById') continue;
    if (previous[key] !== next[key]) return false;
  }
  const a = previous.item;
  const b = next.item;
  if (a.kind === 'separator' || b.kind === 'separator') return a.kind === b.kind && a.kind === 'separator' && b.kind === 'separator' && a.label === b.label;
  return a.message === b.message && a.nextMessage === b.nextMessage && previous.metaById.get(a.message.id) === next.metaById.get(b.message.id);
}

const Row = memo(function Row(props: RowProps) {
  const { item } = props;
  if (item.kind === 'separator') {
    return (
      <div className="collaboration-chat-panel__day-separator" aria-hidden="true">
        <span>{item.label}</span>
      </div>
    );
  }
  const message = item.message;
  const meta = props.metaById.get(message.id);
  if (message.presentation === 'divider') {
    const label = message.content.nodes.map((node) => ('text' in node ? node.text : '')).join(' ');
    return (
      <div
        className={`collaboration-chat-panel__message-divider${message.authorId === 'system:task-close' ? ' collaboration-chat-panel__message-divider--task-close' : ''}`}
        role="separator"
        aria-label={label}
        data-message-id={anchorIdOf(message)}
      >
        <span>{label}</span>
      </div>
    );
  }
  if (message.presentation === 'runtime_notice') return <RuntimeNoticeItem message={message} anchorId={anchorIdOf(message)} />;
  if (!meta) return null;
  return (
    <>
    <AttachedOutputPreviews message={message} side="before" />
    <MessageItem
      message={message}
      nextMessage={item.nextMessage}
      meta={meta}
      variant={props.variant}
      showIdentity={props.showIdentity}
      renderBody={props.renderBody}
      highlighted={props.highlightedMessageId === meta.anchorId}
      collapsed={props.collapsedKeys.has(meta.reasoningKey)}
      detailsLoading={props.reasoningDetailsLoadingIds?.has(message.id) ?? false}
      onToggleCollapsed={props.onToggleReasoning}
      onCopy={props.variant === 'workspace' && message.presentation === 'reasoning' ? undefined : props.onCopy}
      onRetry={props.onRetry}
      onNavigateReply={props.onNavigateReply}
      onOpenAttachment={props.onOpenAttachment}
      onDownloadAttachment={props.onDownloadAttachment}
      preview={props.attachmentPreview}
    />
    <AttachedOutputPreviews message={message} side="after" />
    </>
  );
}, sameRow);

function Chrome({ props, position }: { props: MessageListProps; position: 'top' | 'bottom' }): ReactNode {
  const { t } = useTranslation('chat');
  if (position === 'bottom') return null;
  const nothing = props.items.length === 0;
  if (props.isLoadingInitialMessages && nothing) {
    return (
      <div className="message-list__skeleton" role="status" aria-busy="true">
        {t('messageList.historyLoading')}
      </div>
    );
  }
  if (nothing && props.historyError) {
    return (
      <div className="message-list__empty" role="alert">
        <strong>{t('messageList.initialMessagesErrorTitle')}</strong>
        <span>{props.historyError || t('messageList.initialMessagesErrorDescription')}</span>
        {props.requestHistoryLoad ? <Button onClick={props.requestHistoryLoad}>{t('messageList.historyLoadRetry')}</Button> : null}
      </div>
    );
  }
  if (nothing && !props.hideDefaultEmpty) {
    const single = props.interactionMode !== 'multi';
    return (
      <div className="message-list__empty">
        <strong>{t(single ? 'messageList.singleAgentEmptyTitle' : 'messageList.emptyTitle')}</strong>
        <span>{t(single ? 'messageList.singleAgentEmptyDescription' : 'messageList.emptyDescription')}</span>
      </div>
    );
  }
  return (
    <>
      {props.showHistoryControls && !(nothing && props.historyError) ? (
        <div className="message-list__history">
          <Button variant="secondary" size="sm" disabled={props.isLoadingHistory} onClick={props.requestHistoryLoad}>
            {t(props.isLoadingHistory ? 'messageList.historyLoading' : props.historyError ? 'messageList.historyLoadRetry' : 'messageList.historyLoadAction')}
          </Button>
        </div>
      ) : null}
      {props.showSessionMarker ? <div className="message-list__session-marker">{t('messageList.sessionStarted', { count: props.membersCount })}</div> : null}
    </>
  );
}

function rowProps(props: MessageListProps): Omit<RowProps, 'item'> {
  return {
    metaById: props.metaById,
    variant: props.variant,
    showIdentity: props.showIdentity,
    renderBody: props.renderBody,
    collapsedKeys: props.collapsedKeys,
    reasoningDetailsLoadingIds: props.reasoningDetailsLoadingIds,
    onToggleReasoning: props.onToggleReasoning,
    onCopy: props.onCopy,
    onRetry: props.onRetry,
    onNavigateReply: props.onNavigateReply,
    onOpenAttachment: props.onOpenAttachment,
    onDownloadAttachment: props.onDownloadAttachment,
    attachmentPreview: props.attachmentPreview,
    highlightedMessageId: props.highlightedMessageId,
  };
}

function useEstimateContext(props: MessageListProps): EstimateContext {
  return useMemo(
    () => ({
      variant: props.variant,
      currentAuthorId: props.currentAuthorId,
      isCollapsed: (message: ChatMessage) => {
        const meta = props.metaById.get(message.id);
        return meta ? props.collapsedKeys.has(meta.reasoningKey) : false;
      },
      reasoningFollowedByBody: (item: MessageListItem) =>
        item.kind === 'message' && item.nextMessage !== undefined && item.nextMessage.presentation !== 'reasoning' && item.nextMessage.replyToMessageId === item.message.replyToMessageId,
    }),
    [props.variant, props.currentAuthorId, props.metaById, props.collapsedKeys],
  );
}

function initialRect(viewportRef: RefObject<HTMLDivElement | null>): { width: number; height: number } {
  const viewport = viewportRef.current;
  return viewport ? { width: viewport.clientWidth, height: viewport.clientHeight } : { width: 0, height: 0 };
}

const keepOffset = () => false;

function VirtualRows(props: MessageListProps) {
  const { items, viewportRef } = props;
  const context = useEstimateContext(props);
  const keys = useMemo(() => items.map((item) => itemKeyOf(item, (message) => props.metaById.get(message.id)?.reasoningKey !== undefined && message.presentation === 'reasoning')), [items, props.metaById]);
  const focusId = props.focusMessageId ?? props.historyRestoreAnchorMessageId;
  const focusIndex = useMemo(() => (focusId ? items.findIndex((item) => item.kind === 'message' && anchorIdOf(item.message) === focusId) : -1), [items, focusId]);
  const instance = useRef<Virtualizer<HTMLDivElement, HTMLDivElement> | null>(null);
  // Both stay the same function while the items do: the virtualizer lays out every item again
  // whenever its key function changes, which on every render would mean each scroll frame.
  const getItemKey = useCallback((index: number) => keys[index] ?? index, [keys]);
  const estimateSize = useCallback(
    (index: number) => {
      const item = items[index] as MessageListItem;
      return estimateItemSize(item, context) + gapAfter(item, index === items.length - 1, context);
    },
    [items, context],
  );
  const rangeExtractor = useCallback(() => {
    const virtualizer = instance.current;
    const viewport = viewportRef.current;
    if (!virtualizer || !viewport) return [];
    // Indexed reads only: the virtualizer builds a place when it is read, so copying all of
    // them on every scroll frame would cost a pass over the whole list.
    return windowIndexes({
      places: virtualizer.measurementsCache,
      scrollTop: viewport.scrollTop,
      viewportHeight: viewport.clientHeight,
      focusIndex: focusIndex >= 0 ? focusIndex : undefined,
    });
  }, [viewportRef, focusIndex]);
  // The virtualizer hands out fresh functions each render; this component is left to plain React.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer<HTMLDivElement, HTMLDivElement>({
    count: items.length,
    getScrollElement: () => viewportRef.current,
    estimateSize,
    getItemKey,
    rangeExtractor,
    overscan: 0,
    measureElement: (element) => Math.ceil(element.getBoundingClientRect().height),
    // Switching from the full list must not leave one blank frame: the first range is taken
    // from the scroll container as it is now.
    initialRect: initialRect(viewportRef),
    initialOffset: () => viewportRef.current?.scrollTop ?? 0,
    onChange: () => props.onLayoutChange?.(),
  });
  // The range extractor reads the measured offsets of this very instance, from the first render on.
  instance.current = virtualizer;
  // While the panel holds the reader's message in place (older history coming in) a second
  // correction would fight it; otherwise the virtualizer's own correction keeps rows measured
  // above the fold from pushing the view as the reader scrolls up (and keeps its fast path).
  virtualizer.shouldAdjustScrollPositionOnItemSizeChange = props.historyRestoreAnchorMessageId === undefined ? undefined : keepOffset;
  // Rows moved by new measurements are put right in the same commit, before anything is painted.
  const onLayoutChange = props.onLayoutChange;
  useLayoutEffect(() => {
    onLayoutChange?.();
  });
  const shared = rowProps(props);
  return (
    <div className="message-list__virtual" style={{ height: virtualizer.getTotalSize(), position: 'relative' }}>
      {virtualizer.getVirtualItems().map((row) => {
        const item = items[row.index] as MessageListItem;
        const gap = gapAfter(item, row.index === items.length - 1, context);
        return (
          <div
            key={row.key}
            data-index={row.index}
            ref={virtualizer.measureElement}
            className="message-list__row"
            style={{ position: 'absolute', top: 0, left: 0, right: 0, transform: `translateY(${row.start}px)`, paddingBottom: gap }}
          >
            <Row item={item} {...shared} />
          </div>
        );
      })}
    </div>
  );
}

function FullRows(props: MessageListProps) {
  const context = useEstimateContext(props);
  const shared = rowProps(props);
  return (
    <div className="message-list__full">
      {props.items.map((item, index) => (
        <div key={itemKeyOf(item)} className="message-list__row" style={{ paddingBottom: gapAfter(item, index === props.items.length - 1, context) }}>
          <Row item={item} {...shared} />
        </div>
      ))}
    </div>
  );
}

/** The conversation's items with their chrome; windowed from 40 items. */
export function MessageList(props: MessageListProps) {
  const windowed = shouldVirtualize(props.items.length, props.isLoadingInitialMessages, props.forceFullRenderForFocus === true);
  return (
    <div className="message-list" data-windowed={windowed ? 'true' : 'false'}>
      <Chrome props={props} position="top" />
      {windowed ? <VirtualRows {...props} /> : <FullRows {...props} />}
    </div>
  );
}

import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';

import { monotonicNowMs, type ChatMessage, type ChatParticipant } from '../../../../chat';
import { Button, toast, useCopyToClipboard } from '../../../../ui';
import { messageCopyText } from '../../model/list-merge/message-text';
import {
  AT_BOTTOM_THRESHOLD_PX,
  ANCHOR_LINE_PX,
  distanceToBottom,
  measureViewportState,
  messageElementById,
  sameViewportState,
  scrollToMessage,
  scrollViewportTo,
} from '../../model/read-state/viewport';
import type { ViewportState } from '../../model/read-state/readTracker';
import { MessageList } from '../message-list/MessageList';
import type { AttachmentAction, AttachmentPreviewSource } from '../message-list/MessageItem';
import { AttachmentPreviewCache } from './attachmentPreviewCache';
import { renderPlainBody, type RenderMessageBody } from '../message-list/PlainDocumentBody';
import { anchorIdOf, buildMessageListItems, type MessageListVariant } from '../message-list/listItems';
import { buildRenderMeta, dayLabelOf, keepUnchangedMeta, nextNoticeExpiry, visibleMessages, type MessageRenderMeta } from '../message-list/renderMeta';
import { useObservedLastVisible } from './useObservedLastVisible';
import { FileDropOverlay } from './FileDropOverlay';
import { isLongSummary, isNewAgentSummary, LONG_SUMMARY_TOP_GAP_PX, NEAR_TOP_PX } from './scrollRules';
import { useReasoningCollapse } from './useReasoningCollapse';
import type { BotIdentity } from '../../model/bot-session/botMainPayload';
import '../message-list/messageList.css';

export interface ChatLogProps {
  messages: readonly ChatMessage[];
  participants: readonly ChatParticipant[];
  currentAuthorId?: string | undefined;
  currentAuthorName?: string | undefined;
  variant?: MessageListVariant;
  showMessageIdentity?: boolean;
  /** In a bot's conversations: the name and avatar its agent's messages are shown under. */
  botIdentity?: BotIdentity | undefined;
  showSessionMarker?: boolean;
  hideDefaultEmpty?: boolean;
  renderBody?: RenderMessageBody;
  isLoadingInitialMessages: boolean;
  isLoadingHistory: boolean;
  hasMoreHistory: boolean;
  historyError?: string | undefined;
  onLoadHistory?: (() => void) | undefined;
  unreadMessageCount?: number;
  focusMessageId?: string | undefined;
  focusMessageOffsetTop?: number | undefined;
  focusRequestKey?: string | number | undefined;
  forceFullRenderForFocus?: boolean;
  /** A new value pins the log to the bottom for a moment, as long as the reader stays there. */
  restoreToBottomRequestKey?: string | number | undefined;
  onViewportStateChange?: ((state: ViewportState) => void) | undefined;
  onJumpToLatest?: (() => void) | undefined;
  onNavigateReply?: ((messageId: string) => void) | undefined;
  /** Agent messages answering an earlier request (message uuid → that request's uuid). */
  replyContextAliases?: Readonly<Record<string, string>> | undefined;
  onRetryMessage?: ((message: ChatMessage) => void) | undefined;
  onOpenAttachment?: ((action: AttachmentAction) => void) | undefined;
  onDownloadAttachment?: ((action: AttachmentAction) => void) | undefined;
  reasoningStateScopeKey?: string | undefined;
  attachmentPreviewScopeKey?: string | undefined;
  /** Loads an image or video attachment's bytes for its thumbnail (none: badges only). */
  onLoadAttachmentPreview?: ((action: AttachmentAction) => Promise<Blob | undefined>) | undefined;
  /** Window-wide file drops for the panel's composer (left out where there is none). */
  fileDrop?: { composerRef: RefObject<HTMLElement | null>; onFiles: (files: File[]) => void } | undefined;
}

interface HistoryRestore {
  messageId: string | undefined;
  offset: number;
  bottomDistance: number;
  settleUntil: number;
}

const FOCUS_HIGHLIGHT_MS = 2_600;
const FOCUS_REPORT_PAUSE_MS = 800;
const RESTORE_SETTLE_MS = 1_200;
const BOTTOM_HOLD_MS = 900;

/** The message nearest to 80 px below the viewport's top, and where it sits. */
function readingAnchor(viewport: HTMLElement): { messageId: string; offset: number } | undefined {
  const top = viewport.getBoundingClientRect().top;
  let best: { messageId: string; offset: number; distance: number } | undefined;
  for (const element of viewport.querySelectorAll<HTMLElement>('[data-message-id]')) {
    const box = element.getBoundingClientRect();
    const id = element.dataset.messageId;
    if (!id || box.bottom < top) continue;
    const distance = Math.abs(box.top - top - ANCHOR_LINE_PX);
    if (!best || distance < best.distance) best = { messageId: id, offset: box.top - top, distance };
  }
  return best ? { messageId: best.messageId, offset: best.offset } : undefined;
}

const elementOf = messageElementById;

export function ChatLog(props: ChatLogProps) {
  const { t, i18n } = useTranslation('chat');
  const variant = props.variant ?? 'workspace';
  const viewportRef = useRef<HTMLDivElement | null>(null);
  const contentRef = useRef<HTMLDivElement | null>(null);
  const atBottomRef = useRef(true);
  const lastScrollTopRef = useRef(0);
  const restoreRef = useRef<HistoryRestore | null>(null);
  const reportRef = useRef<ViewportState | undefined>(undefined);
  const frameRef = useRef<number | null>(null);
  const pauseReportsUntil = useRef(0);
  const focusingRef = useRef(false);
  const [atBottom, setAtBottom] = useState(true);
  const [canScroll, setCanScroll] = useState(false);
  const [highlighted, setHighlighted] = useState<string | undefined>();
  const [noticeTick, setNoticeTick] = useState(0);
  const [restoreAnchorId, setRestoreAnchorId] = useState<string | undefined>();
  const copy = useCopyToClipboard();
  const [previewCache] = useState(() => new AttachmentPreviewCache());
  useEffect(() => () => previewCache.clear(), [previewCache]);
  const loadPreview = props.onLoadAttachmentPreview;
  const previewScope = props.attachmentPreviewScopeKey ?? '';
  const attachmentPreview = useMemo<AttachmentPreviewSource | undefined>(
    () => (loadPreview ? { scopeKey: previewScope, cache: previewCache, fetchBlob: loadPreview } : undefined),
    [loadPreview, previewScope, previewCache],
  );

  const shown = useMemo(() => {
    void noticeTick;
    return visibleMessages(props.messages, monotonicNowMs(), props.showMessageIdentity === true);
  }, [props.messages, props.showMessageIdentity, noticeTick]);

  // An expired notice leaves at its expiry, without waiting for another event.
  useEffect(() => {
    const next = nextNoticeExpiry(props.messages, monotonicNowMs());
    if (next === undefined) return undefined;
    const timer = setTimeout(() => setNoticeTick((tick) => tick + 1), Math.max(0, next - monotonicNowMs()) + 5);
    return () => clearTimeout(timer);
  }, [props.messages, noticeTick]);

  const items = useMemo(() => buildMessageListItems(shown, (date) => dayLabelOf(date, i18n.language, t)), [shown, i18n.language, t]);
  const previousMeta = useRef<ReadonlyMap<string, MessageRenderMeta> | undefined>(undefined);
  const metaById = useMemo(
    () =>
      keepUnchangedMeta(previousMeta.current, buildRenderMeta(shown, {
        participants: props.participants,
        currentAuthorId: props.currentAuthorId,
        currentAuthorName: props.currentAuthorName,
        translate: t,
        locale: i18n.language,
        canNavigateReply: props.onNavigateReply !== undefined,
        replyContextAliases: props.replyContextAliases,
        botIdentity: props.botIdentity,
      })),
    [shown, props.participants, props.currentAuthorId, props.currentAuthorName, t, i18n.language, props.onNavigateReply, props.replyContextAliases, props.botIdentity],
  );
  useEffect(() => {
    previousMeta.current = metaById;
  }, [metaById]);
  const collapse = useReasoningCollapse(shown, metaById, props.reasoningStateScopeKey);
  const lastMessage = shown[shown.length - 1];
  const lastAnchorId = lastMessage ? anchorIdOf(lastMessage) : undefined;

  const observedLastVisibleRef = useObservedLastVisible(viewportRef, lastAnchorId);

  const report = useCallback(() => {
    frameRef.current = null;
    const viewport = viewportRef.current;
    if (!viewport || !props.onViewportStateChange || restoreRef.current) return;
    if (performance.now() < pauseReportsUntil.current) return;
    const state = measureViewportState(viewport, { lastMessageId: lastAnchorId, observedLastVisibleId: observedLastVisibleRef.current, previous: reportRef.current });
    if (sameViewportState(reportRef.current, state)) return;
    reportRef.current = state;
    props.onViewportStateChange(state);
  }, [props, lastAnchorId, observedLastVisibleRef]);

  const scheduleReport = useCallback(() => {
    if (frameRef.current !== null) return;
    frameRef.current = requestAnimationFrame(report);
  }, [report]);

  useEffect(() => () => {
    if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
  }, []);

  const scrollToBottom = useCallback((behavior: ScrollBehavior = 'instant') => {
    const viewport = viewportRef.current;
    if (!viewport) return;
    scrollViewportTo(viewport, viewport.scrollHeight, behavior);
    atBottomRef.current = true;
    setAtBottom(true);
  }, []);

  /** Puts the remembered message back where the reader saw it (else keeps the distance from the bottom). */
  const realign = useCallback(() => {
    const viewport = viewportRef.current;
    const restore = restoreRef.current;
    if (!viewport || !restore) return;
    const element = restore.messageId ? elementOf(viewport, restore.messageId) : null;
    if (element) {
      const delta = element.getBoundingClientRect().top - viewport.getBoundingClientRect().top - restore.offset;
      if (Math.abs(delta) >= 0.5) viewport.scrollTop += delta;
    } else {
      viewport.scrollTop = viewport.scrollHeight - viewport.clientHeight - restore.bottomDistance;
    }
    lastScrollTopRef.current = viewport.scrollTop;
  }, []);

  const endRestoreIfSettled = useCallback(() => {
    const restore = restoreRef.current;
    if (restore && !props.isLoadingHistory && performance.now() > restore.settleUntil) {
      restoreRef.current = null;
      setRestoreAnchorId(undefined);
    }
  }, [props.isLoadingHistory]);

  const onLayoutChange = useCallback(() => {
    if (restoreRef.current) realign();
    else if (atBottomRef.current && !focusingRef.current) scrollToBottom();
    scheduleReport();
  }, [realign, scrollToBottom, scheduleReport]);

  const requestHistory = useCallback(() => {
    const viewport = viewportRef.current;
    if (!viewport || !props.onLoadHistory || props.isLoadingHistory) return;
    const anchor = readingAnchor(viewport);
    restoreRef.current = { messageId: anchor?.messageId, offset: anchor?.offset ?? 0, bottomDistance: distanceToBottom(viewport), settleUntil: Number.POSITIVE_INFINITY };
    setRestoreAnchorId(anchor?.messageId);
    props.onLoadHistory();
  }, [props]);

  // Once the load is over, the anchor stays held while the new items settle their heights.
  useEffect(() => {
    const restore = restoreRef.current;
    if (!props.isLoadingHistory && restore) restore.settleUntil = performance.now() + RESTORE_SETTLE_MS;
  }, [props.isLoadingHistory]);

  const previousLastId = useRef<string | undefined>(undefined);
  useLayoutEffect(() => {
    const viewport = viewportRef.current;
    const last = shown[shown.length - 1];
    const wasLast = previousLastId.current;
    previousLastId.current = last?.id;
    if (!viewport) return;
    setCanScroll(viewport.scrollHeight > viewport.clientHeight + 1);
    if (restoreRef.current) {
      realign();
      return;
    }
    if (!atBottomRef.current || focusingRef.current || last?.id === wasLast) return;
    if (variant === 'workspace' && isNewAgentSummary(last, wasLast, props.currentAuthorId)) {
      const element = elementOf(viewport, anchorIdOf(last));
      const height = element?.getBoundingClientRect().height;
      if (element && isLongSummary(last, height, viewport.clientHeight)) {
        scrollToMessage(viewport, element, 'instant', LONG_SUMMARY_TOP_GAP_PX);
        atBottomRef.current = false;
        setAtBottom(false);
        return;
      }
    }
    scrollToBottom();
  }, [shown, realign, scrollToBottom, variant, props.currentAuthorId]);

  // Growth of the content (images loading, streaming text) keeps a pinned log pinned.
  useEffect(() => {
    const content = contentRef.current;
    const viewport = viewportRef.current;
    if (!content || !viewport || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => {
      setCanScroll(viewport.scrollHeight > viewport.clientHeight + 1);
      onLayoutChange();
    });
    observer.observe(content);
    observer.observe(viewport);
    return () => observer.disconnect();
  }, [onLayoutChange]);

  const onScroll = useCallback(() => {
    const viewport = viewportRef.current;
    if (!viewport) return;
    const remaining = distanceToBottom(viewport);
    const movedUp = viewport.scrollTop < lastScrollTopRef.current - 1;
    lastScrollTopRef.current = viewport.scrollTop;
    const bottom = remaining <= AT_BOTTOM_THRESHOLD_PX && !(movedUp && remaining > 1);
    if (bottom !== atBottomRef.current) {
      atBottomRef.current = bottom;
      setAtBottom(bottom);
    }
    endRestoreIfSettled();
    if (viewport.scrollTop <= NEAR_TOP_PX && props.hasMoreHistory && !props.isLoadingHistory && !focusingRef.current && !restoreRef.current) requestHistory();
    scheduleReport();
  }, [props.hasMoreHistory, props.isLoadingHistory, requestHistory, scheduleReport, endRestoreIfSettled]);

  // The reader taking over ends any held position.
  const onIntent = useCallback(() => {
    if (restoreRef.current && !props.isLoadingHistory) {
      restoreRef.current = null;
      setRestoreAnchorId(undefined);
    }
  }, [props.isLoadingHistory]);

  // A bottom request holds the log at the end for 900 ms while content settles.
  useEffect(() => {
    const viewport = viewportRef.current;
    if (props.restoreToBottomRequestKey === undefined || !viewport) return undefined;
    const until = performance.now() + BOTTOM_HOLD_MS;
    scrollToBottom();
    let handle = requestAnimationFrame(function hold() {
      if (!atBottomRef.current || performance.now() > until) return;
      scrollViewportTo(viewport, viewport.scrollHeight);
      handle = requestAnimationFrame(hold);
    });
    return () => cancelAnimationFrame(handle);
  }, [props.restoreToBottomRequestKey, scrollToBottom]);

  // Focusing a message: placed, re-placed while it settles, highlighted.
  useEffect(() => {
    const id = props.focusMessageId;
    const viewport = viewportRef.current;
    if (!id || !viewport) return undefined;
    focusingRef.current = true;
    pauseReportsUntil.current = performance.now() + FOCUS_REPORT_PAUSE_MS;
    const withOffset = props.focusMessageOffsetTop !== undefined && Number.isFinite(props.focusMessageOffsetTop);
    let frames = 0;
    let handle = 0;
    const place = () => {
      const element = elementOf(viewport, id);
      if (element) scrollToMessage(viewport, element, withOffset || frames > 0 ? 'instant' : 'smooth', withOffset ? props.focusMessageOffsetTop : undefined);
      frames += 1;
      if (frames < (withOffset ? 54 : 6)) handle = requestAnimationFrame(place);
      else {
        focusingRef.current = false;
        atBottomRef.current = distanceToBottom(viewport) <= AT_BOTTOM_THRESHOLD_PX;
        setAtBottom(atBottomRef.current);
        scheduleReport();
      }
    };
    handle = requestAnimationFrame(place);
    setHighlighted(id);
    const clear = setTimeout(() => setHighlighted(undefined), FOCUS_HIGHLIGHT_MS);
    return () => {
      cancelAnimationFrame(handle);
      clearTimeout(clear);
      focusingRef.current = false;
    };
    // The request key restarts a focus on the same message.
  }, [props.focusMessageId, props.focusMessageOffsetTop, props.focusRequestKey, scheduleReport]);

  const onCopy = useCallback(
    (message: ChatMessage) => {
      void copy(messageCopyText(message)).then((ok) => {
        if (ok) toast.success(t('messageList.actionCopySuccess'));
      });
    },
    [copy, t],
  );

  const onPointerDown = (event: ReactPointerEvent<HTMLDivElement>) => {
    onIntent();
    const target = event.target as HTMLElement;
    if (!target.closest('button, a, input, textarea, select, [role="button"], [tabindex]:not(.collaboration-chat-panel__log)')) viewportRef.current?.focus({ preventScroll: true });
  };

  const unread = props.unreadMessageCount ?? 0;
  const showJump = canScroll && (!atBottom || unread > 0);
  return (
    <div className="collaboration-chat-panel__log-frame">
      <div
        ref={viewportRef}
        className="collaboration-chat-panel__log"
        role="log"
        aria-live="polite"
        aria-relevant="additions"
        tabIndex={0}
        onScroll={onScroll}
        onWheel={onIntent}
        onTouchStart={onIntent}
        onKeyDown={onIntent}
        onPointerDown={onPointerDown}
      >
        <div ref={contentRef} className="collaboration-chat-panel__log-content">
          <MessageList
            items={items}
            metaById={metaById}
            variant={variant}
            currentAuthorId={props.currentAuthorId}
            showIdentity={props.showMessageIdentity === true}
            renderBody={props.renderBody ?? renderPlainBody}
            viewportRef={viewportRef}
            collapsedKeys={collapse.collapsedKeys}
            onToggleReasoning={collapse.toggle}
            onCopy={onCopy}
            onRetry={props.onRetryMessage}
            onNavigateReply={props.onNavigateReply}
            onOpenAttachment={props.onOpenAttachment}
            onDownloadAttachment={props.onDownloadAttachment}
            attachmentPreview={attachmentPreview}
            focusMessageId={props.focusMessageId}
            forceFullRenderForFocus={props.forceFullRenderForFocus}
            highlightedMessageId={highlighted}
            historyRestoreAnchorMessageId={restoreAnchorId}
            isLoadingHistory={props.isLoadingHistory}
            isLoadingInitialMessages={props.isLoadingInitialMessages}
            historyError={props.historyError}
            showHistoryControls={props.onLoadHistory !== undefined && (props.hasMoreHistory || props.isLoadingHistory || props.historyError !== undefined)}
            requestHistoryLoad={props.onLoadHistory ? requestHistory : undefined}
            showSessionMarker={props.showSessionMarker !== false && !props.hasMoreHistory}
            membersCount={props.participants.length}
            hideDefaultEmpty={props.hideDefaultEmpty}
            onLayoutChange={onLayoutChange}
          />
        </div>
      </div>
      {props.fileDrop ? <FileDropOverlay anchorRef={props.fileDrop.composerRef} onFiles={props.fileDrop.onFiles} /> : null}
      {showJump ? (
        <Button
          className="collaboration-chat-panel__jump"
          variant="secondary"
          size="sm"
          onClick={() => {
            scrollToBottom('smooth');
            if (unread > 0) props.onJumpToLatest?.();
          }}
        >
          {unread > 0 ? t('messageList.newMessages', { count: unread }) : t('messageList.scrollToBottom')}
        </Button>
      ) : null}
    </div>
  );
}

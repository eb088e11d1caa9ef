import type { ChatMessage } from '../../../../chat';

export type MessageListItem =
  | { kind: 'separator'; dayKey: string; label: string }
  | { kind: 'message'; message: ChatMessage; previousMessage?: ChatMessage | undefined; nextMessage?: ChatMessage | undefined };

export type MessageListVariant = 'workspace' | 'default';

export const VIRTUALIZE_FROM_ITEMS = 40;
export const WINDOW_OVERSCAN_PX = 720;

export function anchorIdOf(message: ChatMessage): string {
  return message.anchorId?.trim() || message.id;
}

/** "reply:", "anchor:", "uuid:" or "fallback:": one reasoning card keeps its key through renames. */
export function reasoningKeyOf(message: ChatMessage): string {
  if (message.replyToMessageId) return `reply:${message.authorId}:${message.replyToMessageId}`;
  if (message.anchorId?.trim()) return `anchor:${message.anchorId.trim()}`;
  if (message.messageUuid) return `uuid:${message.messageUuid}`;
  return `fallback:${message.authorId}:${message.createdAt.getTime()}`;
}

export function itemKeyOf(item: MessageListItem, hasReasoningKey: (message: ChatMessage) => boolean = () => false): string {
  if (item.kind === 'separator') return `separator:${item.dayKey}`;
  if (item.message.presentation === 'reasoning' || hasReasoningKey(item.message)) return `reasoning:${reasoningKeyOf(item.message)}`;
  return `message:${item.message.id}`;
}

export function localDayKey(date: Date): string {
  return `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
}

/** The list as drawn: a day separator before the first message of every calendar day. */
export function buildMessageListItems(messages: readonly ChatMessage[], dayLabel: (date: Date) => string): MessageListItem[] {
  const items: MessageListItem[] = [];
  let day: string | undefined;
  messages.forEach((message, index) => {
    const key = localDayKey(message.createdAt);
    if (key !== day) {
      day = key;
      items.push({ kind: 'separator', dayKey: key, label: dayLabel(message.createdAt) });
    }
    items.push({ kind: 'message', message, previousMessage: messages[index - 1], nextMessage: messages[index + 1] });
  });
  return items;
}

export interface EstimateContext {
  variant: MessageListVariant;
  currentAuthorId: string | undefined;
  isCollapsed: (message: ChatMessage) => boolean;
  reasoningFollowedByBody: (item: MessageListItem) => boolean;
}

export function estimateItemSize(item: MessageListItem, context: EstimateContext): number {
  if (item.kind === 'separator' || item.message.presentation === 'divider') return 24;
  const message = item.message;
  if (message.presentation === 'reasoning') return context.variant === 'workspace' && context.isCollapsed(message) ? 64 : 180;
  if (message.presentation === 'summary') return 220;
  return message.authorId === context.currentAuthorId ? 96 : 132;
}

export function gapAfter(item: MessageListItem, isLast: boolean, context: EstimateContext): number {
  if (isLast) return 0;
  if (context.variant === 'workspace' && item.kind === 'message' && item.message.presentation === 'reasoning' && context.reasoningFollowedByBody(item)) return 8;
  return context.variant === 'workspace' ? 22 : 26;
}

export function shouldVirtualize(itemCount: number, isLoadingInitialMessages: boolean, forceFullRenderForFocus: boolean): boolean {
  return itemCount >= VIRTUALIZE_FROM_ITEMS && !isLoadingInitialMessages && !forceFullRenderForFocus;
}

/** Where an item sits in the list: its offset from the top and its height. */
export interface ItemPlace {
  readonly start: number;
  readonly size: number;
}

/** First index whose end lies below `offset`, over ascending places. */
function firstEndingAfter(places: ArrayLike<ItemPlace>, offset: number): number {
  let low = 0;
  let high = places.length - 1;
  let found = places.length;
  while (low <= high) {
    const mid = (low + high) >> 1;
    const place = places[mid] as ItemPlace;
    if (place.start + place.size > offset) {
      found = mid;
      high = mid - 1;
    } else low = mid + 1;
  }
  return found;
}

/**
 * The indexes to render: everything from 720 px above the viewport to 720 px below it (over the
 * measured offsets), two more at the end, and the focus item wherever it is. Only the places
 * around the window are read, so a long list costs a binary search, not a pass over all of it.
 */
export function windowIndexes(input: {
  places: ArrayLike<ItemPlace>;
  scrollTop: number;
  viewportHeight: number;
  focusIndex?: number | undefined;
  overscanPx?: number;
}): number[] {
  const { places } = input;
  const count = places.length;
  if (count === 0) return [];
  const overscan = input.overscanPx ?? WINDOW_OVERSCAN_PX;
  const top = Math.max(0, input.scrollTop - overscan);
  const bottom = input.scrollTop + input.viewportHeight + overscan;
  const start = Math.min(count - 1, firstEndingAfter(places, top));
  let end = start;
  while (end + 1 < count && (places[end + 1] as ItemPlace).start < bottom) end += 1;
  end = Math.min(count - 1, end + 2);
  const indexes: number[] = [];
  for (let i = start; i <= end; i += 1) indexes.push(i);
  const focus = input.focusIndex;
  if (focus !== undefined && focus >= 0 && focus < count && (focus < start || focus > end)) {
    if (focus < start) indexes.unshift(focus);
    else indexes.push(focus);
  }
  return indexes;
}

import type { ViewportState } from './readTracker';

export const AT_BOTTOM_THRESHOLD_PX = 16;
export const ANCHOR_LINE_PX = 80;

export function messageElements(viewport: HTMLElement): HTMLElement[] {
  return [...viewport.querySelectorAll<HTMLElement>('[data-message-id]')];
}

export function distanceToBottom(viewport: HTMLElement): number {
  return viewport.scrollHeight - viewport.scrollTop - viewport.clientHeight;
}

function hitTest(viewport: HTMLElement, rect: DOMRect): string | undefined {
  const doc = viewport.ownerDocument;
  if (typeof doc.elementFromPoint !== 'function') return undefined;
  const top = rect.top + 8;
  const start = Math.max(top, rect.bottom - 12);
  for (const fraction of [0.5, 0.25, 0.75]) {
    const x = rect.left + rect.width * fraction;
    for (let y = start; y >= top; y -= 32) {
      const hit = doc.elementFromPoint(x, y)?.closest<HTMLElement>('[data-message-id]');
      if (!hit || !viewport.contains(hit)) continue;
      const box = hit.getBoundingClientRect();
      if (box.bottom > rect.top && box.top < rect.bottom) return hit.dataset.messageId;
    }
  }
  return undefined;
}

/** Where the reader is in the list, read from the rendered message elements. */
export function measureViewportState(
  viewport: HTMLElement | null,
  input: { lastMessageId?: string | undefined; observedLastVisibleId?: string | undefined; previous?: ViewportState | undefined },
): ViewportState {
  const lastId = input.lastMessageId;
  if (!viewport) return { isAtBottom: true, ...(lastId ? { lastVisibleMessageId: lastId, scrollAnchorMessageId: lastId } : {}) };
  const isAtBottom = distanceToBottom(viewport) <= AT_BOTTOM_THRESHOLD_PX;
  if (isAtBottom && lastId) return { isAtBottom, lastVisibleMessageId: lastId, scrollAnchorMessageId: lastId };
  const rect = viewport.getBoundingClientRect();
  const elements = messageElements(viewport);
  let anchor: { id: string; offset: number; distance: number } | undefined;
  let lastInBand: string | undefined;
  for (const element of elements) {
    const box = element.getBoundingClientRect();
    const id = element.dataset.messageId;
    if (!id) continue;
    if (box.bottom > rect.top && box.top < rect.bottom) {
      const distance = Math.abs(box.top - (rect.top + ANCHOR_LINE_PX));
      if (!anchor || distance < anchor.distance) anchor = { id, offset: Math.round(box.top - rect.top), distance };
    }
    if (box.bottom > rect.top + 8 && box.top < rect.bottom - 8) lastInBand = id;
  }
  let lastVisible = elements.length > 0 ? (hitTest(viewport, rect) ?? lastInBand ?? elements[0]?.dataset.messageId) : undefined;
  lastVisible ??= input.observedLastVisibleId ?? input.previous?.lastVisibleMessageId;
  const state: ViewportState = { isAtBottom };
  if (lastVisible) state.lastVisibleMessageId = lastVisible;
  const anchorId = anchor?.id ?? lastVisible;
  if (anchorId) state.scrollAnchorMessageId = anchorId;
  if (anchor) state.scrollAnchorOffsetTop = anchor.offset;
  return state;
}

export function sameViewportState(a: ViewportState | undefined, b: ViewportState): boolean {
  return (
    !!a &&
    a.isAtBottom === b.isAtBottom &&
    a.lastVisibleMessageId === b.lastVisibleMessageId &&
    a.scrollAnchorMessageId === b.scrollAnchorMessageId &&
    a.scrollAnchorOffsetTop === b.scrollAnchorOffsetTop
  );
}

/** Puts the element's top at `offset` below the viewport's top, or centres it without one. */
export function scrollToMessage(viewport: HTMLElement, element: HTMLElement, behavior: ScrollBehavior, offset?: number): void {
  const rect = viewport.getBoundingClientRect();
  const box = element.getBoundingClientRect();
  const top = viewport.scrollTop + (box.top - rect.top);
  const wanted = offset !== undefined && Number.isFinite(offset) ? top - offset : top - (viewport.clientHeight - box.height) / 2;
  const max = Math.max(0, viewport.scrollHeight - viewport.clientHeight);
  scrollViewportTo(viewport, Math.min(max, Math.max(0, wanted)), behavior);
}

/** Instant moves set the position directly; smooth ones ask the element when it can. */
export function scrollViewportTo(viewport: HTMLElement, top: number, behavior: ScrollBehavior = 'instant'): void {
  if (behavior === 'smooth' && typeof viewport.scrollTo === 'function') viewport.scrollTo({ top, behavior });
  else viewport.scrollTop = top;
}

/** The element of a message by its read id. */
export function messageElementById(viewport: HTMLElement, messageId: string): HTMLElement | null {
  const escaped = typeof CSS !== 'undefined' && typeof CSS.escape === 'function' ? CSS.escape(messageId) : messageId.replace(/["\\]/g, '\\$&');
  return viewport.querySelector<HTMLElement>(`[data-message-id="${escaped}"]`);
}

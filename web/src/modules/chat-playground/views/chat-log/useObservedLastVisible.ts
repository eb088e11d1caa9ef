import { useEffect, useRef, type RefObject } from 'react';

import { observedLastVisible, type ObservedMessage } from '../../model/read-state/observedLastVisible';
import { AT_BOTTOM_THRESHOLD_PX, distanceToBottom, messageElements } from '../../model/read-state/viewport';

/**
 * Watches which message elements intersect the viewport, so a viewport report still knows the
 * last visible message while no element can be measured (between one window of the list leaving
 * and the next arriving). Elements the list adds later are watched as they arrive; everything
 * ends with the view.
 */
export function useObservedLastVisible(viewportRef: RefObject<HTMLElement | null>, lastMessageId: string | undefined): RefObject<string | undefined> {
  const observedRef = useRef<string | undefined>(undefined);
  const lastIdRef = useRef(lastMessageId);
  useEffect(() => {
    lastIdRef.current = lastMessageId;
  }, [lastMessageId]);

  useEffect(() => {
    const viewport = viewportRef.current;
    if (!viewport || typeof IntersectionObserver === 'undefined') return undefined;
    const seen = new Map<Element, ObservedMessage>();
    const intersections = new IntersectionObserver(
      (changes) => {
        for (const change of changes) {
          const id = (change.target as HTMLElement).dataset.messageId;
          if (id && change.target.isConnected) seen.set(change.target, { id, intersecting: change.isIntersecting });
          else seen.delete(change.target);
        }
        const inListOrder = messageElements(viewport).flatMap((element) => seen.get(element) ?? []);
        observedRef.current = observedLastVisible(inListOrder, {
          isAtBottom: distanceToBottom(viewport) <= AT_BOTTOM_THRESHOLD_PX,
          lastMessageId: lastIdRef.current,
        });
      },
      { root: viewport },
    );
    const watchAll = () => {
      for (const element of seen.keys()) {
        if (!element.isConnected) {
          intersections.unobserve(element);
          seen.delete(element);
        }
      }
      for (const element of messageElements(viewport)) intersections.observe(element);
    };
    watchAll();
    const additions = typeof MutationObserver === 'undefined' ? null : new MutationObserver(watchAll);
    additions?.observe(viewport, { childList: true, subtree: true });
    return () => {
      additions?.disconnect();
      intersections.disconnect();
    };
  }, [viewportRef]);

  return observedRef;
}

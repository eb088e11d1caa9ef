import { useEffect, useLayoutEffect, useRef, type ReactNode, type UIEvent } from 'react';

const STICK_DISTANCE = 24;

/**
 * Keeps growing text scrolled to its end while it is active, unless the reader scrolled up;
 * reaching the end again re-attaches. Its scrolling never moves the message list.
 */
export function AutoScrollViewport({ active, children, className }: { active: boolean; children: ReactNode; className?: string }) {
  const ref = useRef<HTMLDivElement>(null);
  const stuck = useRef(true);
  const lastTop = useRef(0);

  const follow = () => {
    const element = ref.current;
    if (!element || !active || !stuck.current) return;
    element.scrollTop = element.scrollHeight;
    lastTop.current = element.scrollTop;
  };

  useLayoutEffect(follow);

  useEffect(() => {
    const element = ref.current;
    if (!element || !active || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(follow);
    observer.observe(element);
    if (element.firstElementChild) observer.observe(element.firstElementChild);
    return () => observer.disconnect();
  });

  const onScroll = (event: UIEvent<HTMLDivElement>) => {
    event.stopPropagation();
    const element = event.currentTarget;
    const distance = element.scrollHeight - element.clientHeight - element.scrollTop;
    if (element.scrollTop < lastTop.current - 1) stuck.current = false;
    if (distance <= STICK_DISTANCE) stuck.current = true;
    lastTop.current = element.scrollTop;
  };

  return (
    <div ref={ref} className={className} onScroll={onScroll}>
      <div>{children}</div>
    </div>
  );
}

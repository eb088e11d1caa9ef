import { useLayoutEffect, useRef } from 'react';

import { marqueeOf } from './taskTime';

/** A task title that scrolls sideways while hovered or focused when it does not fit. */
export function TaskTitle({ title }: { title: string }) {
  const outer = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const box = outer.current;
    const text = box?.firstElementChild as HTMLElement | null | undefined;
    if (!box || !text) return;
    const measure = () => {
      const marquee = marqueeOf(text.scrollWidth - box.clientWidth);
      if (marquee) {
        box.style.setProperty('--agent-workspace-task-title-scroll-distance', `${marquee.distance}px`);
        box.style.setProperty('--agent-workspace-task-title-scroll-duration', `${marquee.durationMs}ms`);
        box.dataset.overflowing = 'true';
      } else {
        box.style.removeProperty('--agent-workspace-task-title-scroll-distance');
        box.style.removeProperty('--agent-workspace-task-title-scroll-duration');
        delete box.dataset.overflowing;
      }
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, [title]);
  return (
    <span ref={outer} className="agent-task-list__title">
      <span className="agent-task-list__title-text">{title}</span>
    </span>
  );
}

import { useEffect, useState } from 'react';

export const SHOWCASE_MIN_WIDTH = 1_200;
const WIDE = `(min-width: ${SHOWCASE_MIN_WIDTH + 1}px)`;
const REDUCED = '(prefers-reduced-motion: reduce)';

function allowed(): boolean {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return false;
  return window.matchMedia(WIDE).matches && !window.matchMedia(REDUCED).matches && document.visibilityState === 'visible';
}

/** Whether the showcase may move: a window wider than 1,200 px, motion not reduced, the document visible. */
export function usePlaybackAllowed(): boolean {
  const [value, setValue] = useState(allowed);
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return;
    const update = () => setValue(allowed());
    const queries = [window.matchMedia(WIDE), window.matchMedia(REDUCED)];
    queries.forEach((query) => query.addEventListener('change', update));
    document.addEventListener('visibilitychange', update);
    update();
    return () => {
      queries.forEach((query) => query.removeEventListener('change', update));
      document.removeEventListener('visibilitychange', update);
    };
  }, []);
  return value;
}

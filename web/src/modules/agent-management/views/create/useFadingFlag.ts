import { useEffect, useState } from 'react';

/** True while `on`, and for `fadeMs` after it turns off, so a shimmer can fade out. */
export function useFadingFlag(on: boolean, fadeMs: number): { shown: boolean; fading: boolean } {
  const [fading, setFading] = useState(false);
  const [wasOn, setWasOn] = useState(on);
  if (wasOn !== on) {
    setWasOn(on);
    setFading(!on);
  }
  useEffect(() => {
    if (!fading) return;
    const timer = setTimeout(() => setFading(false), fadeMs);
    return () => clearTimeout(timer);
  }, [fading, fadeMs]);
  return { shown: on || fading, fading };
}

import { useCallback, useEffect, useMemo, useRef } from 'react';

export const DEFAULT_COMMIT_DELAY_MS = 300;

export interface DebouncedCommit<A extends unknown[]> {
  /** Commits after the delay; a newer call replaces a pending one. */
  schedule: (...args: A) => void;
  cancel: () => void;
}

/** Delays a commit (a search text, say) until the input has been still for a moment; cancelled on unmount. */
export function useDebouncedCommit<A extends unknown[]>(commit: (...args: A) => void, delayMs = DEFAULT_COMMIT_DELAY_MS): DebouncedCommit<A> {
  const latest = useRef(commit);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => {
    latest.current = commit;
  }, [commit]);
  const cancel = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);
  useEffect(() => cancel, [cancel]);
  const schedule = useCallback(
    (...args: A) => {
      cancel();
      timer.current = setTimeout(() => {
        timer.current = null;
        latest.current(...args);
      }, delayMs);
    },
    [cancel, delayMs],
  );
  return useMemo(() => ({ schedule, cancel }), [schedule, cancel]);
}

import { useCallback, useRef } from 'react';

/** A runner that starts an action only while no action it started is still running. */
export function useSingleFlight(): (action: () => Promise<unknown>) => Promise<boolean> {
  const running = useRef(false);
  return useCallback(async (action) => {
    if (running.current) return false;
    running.current = true;
    try {
      await action();
      return true;
    } finally {
      running.current = false;
    }
  }, []);
}

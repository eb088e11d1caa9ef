import { useCallback, useRef } from 'react';

/**
 * A runner that starts an asynchronous action only when none it started is still running;
 * resolves to true after running it and to false when it refused (double clicks send once).
 */
export function useSingleFlight(): (action: () => Promise<unknown>) => Promise<boolean> {
  const running = useRef(false);
  return useCallback(async (action: () => Promise<unknown>) => {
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

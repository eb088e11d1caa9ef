import { useCallback, useLayoutEffect, useMemo, useRef } from 'react';

/**
 * Holds actions while an input-method composition runs: a save asked for meanwhile is
 * remembered, and waiting actions run once the composition has ended (after its own event).
 */
export function useCompositionGate(onEnd: (saveRequested: boolean) => void) {
  const composing = useRef(false);
  const saveRequested = useRef(false);
  const waiting = useRef<(() => void)[]>([]);
  const onEndRef = useRef(onEnd);
  useLayoutEffect(() => {
    onEndRef.current = onEnd;
  });

  const start = useCallback(() => {
    composing.current = true;
  }, []);
  const end = useCallback(() => {
    composing.current = false;
    setTimeout(() => {
      if (composing.current) return;
      const save = saveRequested.current;
      saveRequested.current = false;
      onEndRef.current(save);
      for (const action of waiting.current.splice(0)) action();
    }, 0);
  }, []);

  return useMemo(
    () => ({
      start,
      end,
      isComposing: () => composing.current,
      requestSave: () => {
        saveRequested.current = true;
      },
      /** Runs the action now, or when the running composition ends. */
      whenSettled: (action: () => void) => {
        if (composing.current) waiting.current.push(action);
        else action();
      },
    }),
    [start, end],
  );
}

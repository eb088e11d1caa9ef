import { useCallback, useState } from 'react';

/**
 * A choice that changes at once and goes back when the host refuses it; one change per scope at a
 * time. A new scope or a new value from the host starts over from the host's value.
 */
export function useOptimisticChoice<T>(hostValue: T, scopeKey: string | undefined, onChange: ((value: T) => Promise<unknown> | unknown) | undefined) {
  const scope = `${scopeKey ?? '__default__'}\u0000${String(hostValue)}`;
  const [held, setHeld] = useState<{ scope: string; value: T; changing: boolean }>({ scope, value: hostValue, changing: false });
  const current = held.scope === scope ? held : { scope, value: hostValue, changing: false };
  const change = useCallback(
    (next: T) => {
      if (current.changing || Object.is(next, current.value)) return;
      const previous = current.value;
      setHeld({ scope, value: next, changing: true });
      Promise.resolve()
        .then(() => onChange?.(next))
        .then(
          () => setHeld((now) => (now.scope === scope ? { ...now, changing: false } : now)),
          () => setHeld((now) => (now.scope === scope ? { scope, value: previous, changing: false } : now)),
        );
    },
    [current.changing, current.value, scope, onChange],
  );
  return { value: current.value, changing: current.changing, change };
}

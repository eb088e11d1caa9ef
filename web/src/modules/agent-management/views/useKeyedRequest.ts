import { useEffect, useRef, useState } from 'react';

type Settled<T> = { key: string; ok: true; value: T } | { key: string; ok: false; error: unknown };

/**
 * Runs `load` whenever `key` changes (null: nothing to load). Only the answer of the current
 * key counts, so an older answer arriving late is dropped; loading lasts until it arrives.
 */
export function useKeyedRequest<T>(key: string | null, load: () => Promise<T>) {
  const [settled, setSettled] = useState<Settled<T> | null>(null);
  const loadRef = useRef(load);
  useEffect(() => {
    loadRef.current = load;
  });
  useEffect(() => {
    if (key === null) return;
    let current = true;
    loadRef.current().then(
      (value) => current && setSettled({ key, ok: true, value }),
      (error: unknown) => current && setSettled({ key, ok: false, error }),
    );
    return () => {
      current = false;
    };
  }, [key]);
  const fresh = settled !== null && settled.key === key ? settled : null;
  return {
    loading: key !== null && fresh === null,
    value: fresh?.ok ? fresh.value : undefined,
    error: fresh && !fresh.ok ? fresh.error : undefined,
    failed: fresh !== null && !fresh.ok,
    /** Replaces the current answer (a poll's merge, a saved record). */
    replace: (update: (value: T) => T) => setSettled((current) => (current?.ok ? { ...current, value: update(current.value) } : current)),
  };
}

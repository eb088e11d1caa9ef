import { useEffect, useState } from 'react';

export const NOW_REFRESH_MS = 60_000;

/** The current time, re-read every minute so "today" and passed runs move on by themselves. */
export function useNow(intervalMs = NOW_REFRESH_MS): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), intervalMs);
    return () => clearInterval(timer);
  }, [intervalMs]);
  return now;
}

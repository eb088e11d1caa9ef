import { useEffect, useState } from 'react';

/** Whether the page is visible, and a counter that rises each time it becomes visible or the browser comes online. */
export function usePageVisible(): { visible: boolean; wakeups: number } {
  const [visible, setVisible] = useState(() => typeof document === 'undefined' || document.visibilityState !== 'hidden');
  const [wakeups, setWakeups] = useState(0);
  useEffect(() => {
    const onVisibility = () => {
      const now = document.visibilityState !== 'hidden';
      setVisible(now);
      if (now) setWakeups((count) => count + 1);
    };
    const onOnline = () => setWakeups((count) => count + 1);
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('online', onOnline);
    return () => {
      document.removeEventListener('visibilitychange', onVisibility);
      window.removeEventListener('online', onOnline);
    };
  }, []);
  return { visible, wakeups };
}

import { useEffect } from 'react';
import { useBlocker } from 'react-router';

/**
 * Route changes wait while the view holds unsaved work (and pass through its guard); closing
 * or reloading the window asks the browser's leave-page question.
 */
export function useLeaveGuard(blocking: boolean, dirty: boolean, guard: (action: () => void, onDrop: () => void) => void) {
  const blocker = useBlocker(
    ({ currentLocation, nextLocation }) =>
      blocking && (currentLocation.pathname !== nextLocation.pathname || currentLocation.search !== nextLocation.search),
  );
  useEffect(() => {
    if (blocker.state !== 'blocked') return;
    guard(
      () => blocker.proceed(),
      () => blocker.reset(),
    );
  }, [blocker, guard]);

  useEffect(() => {
    if (!dirty) return undefined;
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [dirty]);
}

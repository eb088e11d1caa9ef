import { lazy, Suspense, useEffect, useState, useSyncExternalStore } from 'react';

import { isDesktopAppShell } from '../../platform/appShell';
import { t as translate } from '../../i18n';
import { toast } from '../../ui';
import { createDesktopUpdateFlow, type DesktopUpdateFlow, type UpdateToastKey, type UpdateToastTone } from './DesktopUpdateFlow';
import { onDesktopUpdateCheckRequested } from './desktopUpdate';

const DesktopUpdateDialog = lazy(() => import('./DesktopUpdateDialog').then((module) => ({ default: module.DesktopUpdateDialog })));

/** Toasts through the mounted toast provider, in the language current when they are raised. */
function showUpdateToast(key: UpdateToastKey, tone: UpdateToastTone): void {
  toast.show({ title: translate(key), tone });
}

/**
 * The update dialog, mounted once by the providers: a silent check after mount, a manual
 * check on every "vorn-front:desktop-update-check" window event.
 */
export function DesktopUpdateModal({ flow: givenFlow }: { flow?: DesktopUpdateFlow } = {}) {
  // One flow for the dialog's whole life.
  const [flow] = useState(() => givenFlow ?? createDesktopUpdateFlow(showUpdateToast));
  const state = useSyncExternalStore(flow.subscribe, flow.getState);

  useEffect(() => {
    // A turn later, so the providers' own mount effects (the ready report) have run first.
    const silentCheck = setTimeout(() => void flow.check(false), 0);
    const stopListening = onDesktopUpdateCheckRequested(() => void flow.check(true));
    return () => {
      clearTimeout(silentCheck);
      stopListening();
    };
  }, [flow]);

  if (!isDesktopAppShell() || state.status === 'idle' || !state.updateInfo) return null;
  return (
    <Suspense fallback={null}>
      <DesktopUpdateDialog flow={flow} state={state} updateInfo={state.updateInfo} />
    </Suspense>
  );
}

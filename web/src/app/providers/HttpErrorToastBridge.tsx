import { useLayoutEffect } from 'react';

import { installHttpSinks, removeHttpSinks } from '../../session/gate/requestProviders';

/**
 * Turns failed requests into toasts and expired sessions into re-authentication, on every
 * route: the signed-in pages, the public share page and the account pages alike. Installed
 * before the first paint, so no request of a first render goes without them.
 */
export function HttpErrorToastBridge() {
  useLayoutEffect(() => {
    installHttpSinks();
    return removeHttpSinks;
  }, []);
  return null;
}

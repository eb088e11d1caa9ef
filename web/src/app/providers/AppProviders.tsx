import { useLayoutEffect, type ReactNode } from 'react';

import { reportFrontendReady } from '../../boot/startupReports';
import { LocaleProvider } from '../../i18n';
import { ThemeProvider } from '../../theme';
import { ExternalLinkInterceptor } from '../../platform';
import { installStyleNonce, ToastProvider } from '../../ui';
import { DesktopUpdateModal } from '../update';
import { HttpErrorToastBridge } from './HttpErrorToastBridge';

// Modal layers inject their scroll-lock style at run time; give it the page's nonce first.
installStyleNonce();

let readyReported = false;

/**
 * The provider tree around the application: languages, theme and toasts, with the bridge from
 * failed requests to toasts, the desktop update dialog and the external-link interceptor (both
 * idle in a browser). Once the initial
 * tree has mounted, the page tells the desktop shell it has started (once per page load).
 */
export function AppProviders({ children }: { children: ReactNode }) {
  // A layout effect: it runs once the whole initial tree is in the document, ahead of every
  // passive effect below (the gate's session look-up, the update check), so the report is
  // the page's first command and nothing waits in front of it.
  useLayoutEffect(() => {
    if (readyReported) return;
    readyReported = true;
    void reportFrontendReady();
  }, []);

  return (
    <LocaleProvider>
      <ThemeProvider>
        <ToastProvider>
          <HttpErrorToastBridge />
          <ExternalLinkInterceptor />
          <DesktopUpdateModal />
          {children}
        </ToastProvider>
      </ThemeProvider>
    </LocaleProvider>
  );
}

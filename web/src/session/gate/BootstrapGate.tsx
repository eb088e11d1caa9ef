import { lazy, Suspense, useCallback, useEffect, useState, type ReactNode } from 'react';

import { initializeRum } from '../../monitoring/rumLoader';
import { authCallbackInbox, listenDeepLinks } from '../../platform';
import { cancelReauth, redirectToDefaultSource, redirectToNativeLogin } from '../reauth';
import { keepSessionScopeOnNavigation, watchSessionScopeStorage } from '../scopeNavigation';
import { currentPageHref, replaceInAppAddress } from '../pageAddress';
import { parseBootstrapParams } from '../scopeAddress';
import { currentSessionScopeId } from '../scopeRecords';
import { isDesktopShell, sessionEnvironment } from '../sessionEnvironment';
import { useSessionStore } from '../sessionStore';
import { BootstrapErrorCard, BootstrapLoadingCard } from './BootstrapCards';
import { abandonBootstrap, resetToSignIn, runBootstrap } from './bootstrapRun';
import {
  admitArrivingCallback,
  admitPageAddress,
  confirmPendingCallback,
  declinePendingCallback,
  useCallbackConfirmation,
} from './callbackAdmission';
import { bootstrapDeps } from './gateDeps';
import { installRequestProviders } from './requestProviders';
import { SourceSitePicker } from './SourceSitePicker';
import { ReturnToSignInButton } from './ReturnToSignInButton';
import './bootstrapGate.css';

// The confirmation dialog (and the modal machinery under it) loads only when a sign-in link
// first waits for confirmation; once there it stays mounted, so it can animate out.
const CallbackConfirmDialog = lazy(() => import('./CallbackConfirmDialog').then((module) => ({ default: module.CallbackConfirmDialog })));

function useLatchedTrue(value: boolean): boolean {
  const [latched, setLatched] = useState(value);
  if (value && !latched) setLatched(true);
  return latched || value;
}

/** Starts over: the running bootstrap is forgotten and a fresh one begins. */
function restartBootstrap(): void {
  abandonBootstrap();
  useSessionStore.getState().clearSession();
}

export async function returnToSignIn(): Promise<void> {
  abandonBootstrap();
  await resetToSignIn(currentSessionScopeId(), bootstrapDeps());
  useSessionStore.getState().failBootstrap('missing_session');
}

/** Renders the application only once a session is established; until then, the sign-in states. */
export function BootstrapGate({ children }: { children: ReactNode }) {
  const desktop = isDesktopShell();
  const status = useSessionStore((state) => state.bootstrapStatus);
  const errorCode = useSessionStore((state) => state.bootstrapErrorCode);
  const errorDetail = useSessionStore((state) => state.bootstrapErrorDetail);
  const errorFeedback = useSessionStore((state) => state.bootstrapErrorFeedback);
  // Desktop: the bootstrap waits for the deep-link listener. Web: it waits while the page's own
  // id code, which this tab did not ask for, waits for the user.
  const [deepLinksReady, setDeepLinksReady] = useState(() => !desktop && admitPageAddress(currentPageHref() ?? '/'));
  const callbackDialogWanted = useLatchedTrue(useCallbackConfirmation((state) => state.pendingLink !== null));

  useEffect(() => {
    installRequestProviders();
    const removeNavigationHook = keepSessionScopeOnNavigation();
    const stopWatching = watchSessionScopeStorage(() => {
      if (useSessionStore.getState().bootstrapStatus === 'ready') restartBootstrap();
    });
    let removeListener: (() => void) | null = null;
    let unmounted = false;
    if (desktop) {
      void listenDeepLinks(() => {
        if (admitArrivingCallback(authCallbackInbox)) restartBootstrap();
      }).then((unlisten) => {
        if (unmounted) unlisten();
        else {
          removeListener = unlisten;
          setDeepLinksReady(true);
        }
      });
    }
    return () => {
      unmounted = true;
      removeListener?.();
      stopWatching();
      removeNavigationHook();
    };
  }, [desktop]);

  useEffect(() => {
    if (deepLinksReady && status === 'idle') {
      // Monitoring starts with the bootstrap and is never waited for.
      void initializeRum();
      void runBootstrap(bootstrapDeps());
    }
  }, [deepLinksReady, status]);

  const env = sessionEnvironment();
  const webRedirect = !desktop && status === 'error' && errorCode === 'missing_session' && (env.authEntry === 'native' || !!env.defaultSourceUrl);
  useEffect(() => {
    if (webRedirect && !redirectToNativeLogin()) redirectToDefaultSource();
  }, [webRedirect]);

  const onConfirmCallback = useCallback(() => {
    if (!desktop) {
      declinePendingCallback();
      setDeepLinksReady(true);
      return;
    }
    if (!confirmPendingCallback()) return;
    cancelReauth();
    restartBootstrap();
  }, [desktop]);

  // The dialog also reports its closing after a confirmation; only a link still waiting is declined.
  const onDeclineCallback = useCallback(() => {
    const waiting = useCallbackConfirmation.getState().pendingLink !== null;
    declinePendingCallback();
    if (desktop || !waiting) return;
    // The page's one-time parameters go unused; the bootstrap goes on as if they never came.
    replaceInAppAddress(parseBootstrapParams(currentPageHref() ?? '/').nextLocation);
    setDeepLinksReady(true);
  }, [desktop]);

  let content: ReactNode;
  if (status === 'ready') content = children;
  else if (status === 'error' && errorCode === 'missing_session' && desktop) content = <SourceSitePicker />;
  else if (status !== 'error' || webRedirect) {
    const redirecting = status === 'redirecting' || webRedirect;
    // In the desktop shell sign-in continues in the system browser; the way back keeps an
    // abandoned sign-in from leaving the window waiting for a callback that never comes.
    const action = desktop && status === 'redirecting' ? <ReturnToSignInButton onClick={() => void returnToSignIn()} /> : undefined;
    content = <BootstrapLoadingCard redirecting={redirecting} action={action} />;
  } else {
    content = (
      <BootstrapErrorCard
        code={errorCode}
        detail={errorDetail}
        feedback={errorFeedback}
        desktop={desktop}
        onRetry={restartBootstrap}
        onReturnToLogin={() => void returnToSignIn()}
      />
    );
  }

  return (
    <>
      {content}
      {callbackDialogWanted && (
        <Suspense fallback={null}>
          <CallbackConfirmDialog onConfirm={onConfirmCallback} onDecline={onDeclineCallback} />
        </Suspense>
      )}
    </>
  );
}

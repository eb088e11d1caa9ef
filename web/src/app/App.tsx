import './zodPolicy';

import { lazy, Suspense, useEffect } from 'react';

import { appConfig } from '../config';
import { isAuthPagePath } from '../session/scopeAddress';
import { isDesktopShell } from '../session/sessionEnvironment';
import { BootstrapGate } from '../session/gate/BootstrapGate';
import { BootstrapLoadingCard } from '../session/gate/BootstrapCards';

/** Public pages that render without a session: the brand's own account pages and shared sessions. */
export function isPublicDocumentPath(path: string, authEntry: string): boolean {
  return (authEntry === 'native' && isAuthPagePath(path)) || path === '/share/session';
}

// The router, the route table and the application shell are not needed for the first screen
// (the gate's sign-in states), so they load once that screen is up, while the gate works out
// the session, and are normally there long before the gate lets the application render.
const loadAppRouter = () => import('./AppRouter').then((module) => ({ default: module.AppRouter }));
let appRouterLoad: ReturnType<typeof loadAppRouter> | null = null;
const preloadAppRouter = () => (appRouterLoad ??= loadAppRouter());
const LazyAppRouter = lazy(preloadAppRouter);

export function App() {
  useEffect(() => {
    void preloadAppRouter();
  }, []);
  // The desktop page itself is always index.html, so there every route sits behind the gate.
  // Outside the gate nothing is drawn until the router is there: the host page's start-up
  // placeholder shows while the root is empty.
  if (!isDesktopShell() && isPublicDocumentPath(window.location.pathname, appConfig.authEntry)) {
    return (
      <Suspense fallback={null}>
        <LazyAppRouter />
      </Suspense>
    );
  }
  return (
    <BootstrapGate>
      <Suspense fallback={<BootstrapLoadingCard redirecting={false} />}>
        <LazyAppRouter />
      </Suspense>
    </BootstrapGate>
  );
}

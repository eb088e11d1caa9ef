import './zodPolicy';

import { useEffect, useState, type ReactNode } from 'react';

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
type AppRouterComponent = typeof import('./AppRouter').AppRouter;
let appRouterLoad: Promise<AppRouterComponent> | null = null;
let loadedAppRouter: AppRouterComponent | null = null;
function preloadAppRouter(): Promise<AppRouterComponent> {
  appRouterLoad ??= import('./AppRouter').then((module) => (loadedAppRouter = module.AppRouter));
  return appRouterLoad;
}

/**
 * Shows the router once its module is there. Not React.lazy: a suspended subtree resumes in
 * an interruptible render, and the router can settle its first navigation between that render
 * and the moment it subscribes, which would leave the page on its empty initial state. A
 * state update from the loaded module renders and commits in one go.
 */
function DeferredAppRouter({ fallback }: { fallback: ReactNode }) {
  const [Router, setRouter] = useState<AppRouterComponent | null>(() => loadedAppRouter);
  useEffect(() => {
    if (Router) return;
    let current = true;
    void preloadAppRouter().then((loaded) => {
      if (current) setRouter(() => loaded);
    });
    return () => {
      current = false;
    };
  }, [Router]);
  return Router ? <Router /> : fallback;
}

export function App() {
  useEffect(() => {
    void preloadAppRouter();
  }, []);
  // The desktop page itself is always index.html, so there every route sits behind the gate.
  // Outside the gate nothing is drawn until the router is there: the host page's start-up
  // placeholder shows while the root is empty.
  if (!isDesktopShell() && isPublicDocumentPath(window.location.pathname, appConfig.authEntry)) {
    return <DeferredAppRouter fallback={null} />;
  }
  return (
    <BootstrapGate>
      <DeferredAppRouter fallback={<BootstrapLoadingCard redirecting={false} />} />
    </BootstrapGate>
  );
}

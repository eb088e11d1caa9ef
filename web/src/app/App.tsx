import './zodPolicy';

import { useMemo } from 'react';
import { createBrowserRouter, createHashRouter, RouterProvider } from 'react-router';

import { appConfig } from '../config';
import { isAuthPagePath } from '../session/scopeAddress';
import { isDesktopShell } from '../session/sessionEnvironment';
import { BootstrapGate } from '../session/gate/BootstrapGate';
import { createAppRoutes } from './routes/appRoutes';

/** Public pages that render without a session: the brand's own account pages and shared sessions. */
export function isPublicDocumentPath(path: string, authEntry: string): boolean {
  return (authEntry === 'native' && isAuthPagePath(path)) || path === '/share/session';
}

function AppRouter() {
  // Created once the gate lets the application render, so the router starts from the cleaned
  // address (one-time sign-in parameters removed, the scope added).
  const router = useMemo(() => (isDesktopShell() ? createHashRouter(createAppRoutes()) : createBrowserRouter(createAppRoutes())), []);
  return <RouterProvider router={router} />;
}

export function App() {
  // The desktop page itself is always index.html, so there every route sits behind the gate.
  if (!isDesktopShell() && isPublicDocumentPath(window.location.pathname, appConfig.authEntry)) return <AppRouter />;
  return (
    <BootstrapGate>
      <AppRouter />
    </BootstrapGate>
  );
}

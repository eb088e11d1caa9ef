import { useMemo } from 'react';
import { createBrowserRouter, createHashRouter, RouterProvider } from 'react-router';

import { isDesktopShell } from '../session/sessionEnvironment';
import { createAppRoutes } from './routes/appRoutes';

export function AppRouter() {
  // Created once the gate lets the application render, so the router starts from the cleaned
  // address (one-time sign-in parameters removed, the scope added).
  const router = useMemo(() => (isDesktopShell() ? createHashRouter(createAppRoutes()) : createBrowserRouter(createAppRoutes())), []);
  return <RouterProvider router={router} />;
}

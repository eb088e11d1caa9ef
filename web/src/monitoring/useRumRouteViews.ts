import { useEffect } from 'react';
import { useLocation, useMatches } from 'react-router';

import { isRouteHandle } from '../app/routes/routeHandle';
import { trackRumRouteView } from './rumLoader';

/** Starts a monitoring view on every route change, named by the route. */
export function useRumRouteViews(): void {
  const { pathname } = useLocation();
  const matches = useMatches();
  const last = matches[matches.length - 1];
  const name = last && isRouteHandle(last.handle) ? last.handle.titleKey : (last?.id ?? pathname);
  useEffect(() => {
    trackRumRouteView(name, pathname);
  }, [name, pathname]);
}

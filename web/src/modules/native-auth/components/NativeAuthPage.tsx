import './nativeAuth.css';

import { useEffect, useMemo } from 'react';
import { Navigate, useLocation, useNavigate } from 'react-router';

import { appConfig } from '../../../config';
import { readEntryParams } from '../model/entryParams';
import { NativeAuthScreen } from './NativeAuthScreen';

/** "/login" and "/register": the brand's own account pages; other brands have none. */
export function NativeAuthPage() {
  if (appConfig.authEntry !== 'native') return <Navigate replace to="/agents" />;
  return <NativeAuthEntry />;
}

function NativeAuthEntry() {
  const location = useLocation();
  const navigate = useNavigate();
  const mode = location.pathname.replace(/\/+$/, '') === '/register' ? 'register' : 'login';
  const requestedSite = new URLSearchParams(location.search).get('deployment_id')?.trim() || null;
  const screenKey = `${mode}|${requestedSite ?? ''}`;
  // Read once per screen: an invitation link's parameters leave the address right after.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const entry = useMemo(() => readEntryParams(location.pathname, location.search, window.location.origin), [screenKey]);

  useEffect(() => {
    if (entry.cleanedSearch !== null) {
      void navigate({ pathname: location.pathname, search: entry.cleanedSearch, hash: location.hash }, { replace: true });
    }
    // Only when a new screen has read its address.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [entry]);

  return <NativeAuthScreen key={screenKey} entry={entry} />;
}

import { isAuthPagePath } from '../../../session/scopeAddress';

export type AuthMode = 'login' | 'register';

export interface RememberedInvitation {
  code: string;
  registration: string | null;
  /** Trimmed and lower-cased. */
  username: string;
}

export interface EntryParams {
  mode: AuthMode;
  requestedSite: string | null;
  returnTo: string | null;
  /** On the login page: the username of an invitation link, as given (first 254 characters). */
  username: string | null;
  invitation: RememberedInvitation | null;
  /** The query without the one-time invitation parameters, when they were there. */
  cleanedSearch: string | null;
}

export function authModeOf(pathname: string): AuthMode {
  return pathname.replace(/\/+$/, '') === '/register' ? 'register' : 'login';
}

/** A return address the page may follow: a path of this origin that is not an account page. */
export function safeReturnTo(value: string | null, origin: string): string | null {
  if (!value) return null;
  try {
    const url = new URL(value, origin);
    if (url.origin !== origin || isAuthPagePath(url.pathname)) return null;
    return `${url.pathname}${url.search}${url.hash}`;
  } catch {
    return null;
  }
}

export function readEntryParams(pathname: string, search: string, origin: string): EntryParams {
  const mode = authModeOf(pathname);
  const query = new URLSearchParams(search);
  const requestedSite = query.get('deployment_id')?.trim() || null;
  const returnTo = safeReturnTo(query.get('return_to'), origin);
  if (mode !== 'login') return { mode, requestedSite, returnTo, username: null, invitation: null, cleanedSearch: null };
  const rawUsername = query.get('username');
  const rawCode = query.get('invite_code');
  const username = rawUsername === null ? null : rawUsername.slice(0, 254);
  const code = rawCode === null ? '' : rawCode.slice(0, 128);
  let cleanedSearch: string | null = null;
  if (rawUsername !== null || rawCode !== null) {
    query.delete('username');
    query.delete('invite_code');
    const rest = query.toString();
    cleanedSearch = rest ? `?${rest}` : '';
  }
  const invitation =
    username !== null || code !== ''
      ? { code, registration: null, username: (username ?? '').trim().toLowerCase() }
      : null;
  return { mode, requestedSite, returnTo, username, invitation, cleanedSearch };
}

/** Address of the other account page, keeping where to return and which site. */
export function otherPageHref(target: AuthMode, returnTo: string | null, deploymentId: string | null): string {
  const query = new URLSearchParams();
  if (returnTo) query.set('return_to', returnTo);
  if (deploymentId) query.set('deployment_id', deploymentId);
  const search = query.toString();
  return `/${target}${search ? `?${search}` : ''}`;
}

import { resetUserEventHub } from '../events';
import { AUTH_CALLBACK_URL, desktopBridge } from './bridge';
import { consoleUrlOf, siteCodeOf } from './currentUser';
import { bindHandOff, markHandOffStarted } from './handOffMarker';
import { nativeLoginUrl, nativeTokenClaims, rememberNativeWorkspace, rememberedNativeWorkspace } from './nativeSignIn';
import { currentPageHref, pageNavigator } from './pageAddress';
import { isAuthPagePath, sessionScopeIdOf } from './scopeAddress';
import { currentSessionScopeId, deleteSessionScope, readStoredScopeRecord } from './scopeRecords';
import { sessionEnvironment, type SourceSiteInfo } from './sessionEnvironment';
import { useSessionStore } from './sessionStore';

// Where a user whose session expired signs in again, and taking the page there at most once per
// page life: the hand-off page of the source console the session came from, or the brand's own
// login page for native sessions.

export type ReauthReason = 'token_expired' | 'missing_session';
export const REAUTH_DELAY_MS = 1000;
const HAND_OFF_PATH = '/sso/handoff';
const LOCAL_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]']);

/** The token whose expiry sent the page to sign in; undefined while no redirect is outstanding. */
let redirectedToken: string | null | undefined;
let pendingTimer: ReturnType<typeof setTimeout> | null = null;

function pageUrl(): string {
  return typeof window === 'undefined' ? '' : window.location.href;
}

function inAppPage(): string {
  return currentPageHref() ?? '/';
}

function isWebUrl(url: URL): boolean {
  return url.protocol === 'http:' || url.protocol === 'https:';
}

/** Only web addresses leave the page for sign-in; a relative one stays on the page's origin. */
export function signInTarget(url: string): URL | null {
  try {
    const target = new URL(url, window.location.href);
    // Compared by scheme and host: the desktop page's own scheme has no origin a URL can name.
    const samePage = target.protocol === window.location.protocol && target.host === window.location.host && target.host !== '';
    return isWebUrl(target) || samePage ? target : null;
  } catch {
    return null;
  }
}

export async function navigateToSignIn(url: string): Promise<void> {
  if (typeof window === 'undefined') return;
  const target = signInTarget(url);
  if (!target) return;
  if (sessionEnvironment().desktop) {
    const bound = bindHandOff(url, AUTH_CALLBACK_URL);
    if (await desktopBridge.openExternal(bound)) return;
    pageNavigator.replace(bound);
    return;
  }
  // The web shell's marker: this tab went to a source to sign in (the brand's own account pages
  // finish without an id code, so going there leaves none).
  if (target.origin !== window.location.origin || !isAuthPagePath(target.pathname)) markHandOffStarted();
  pageNavigator.replace(url);
}

export function reauthTarget(): { sessionScope: string | null; sourceConsoleUrl: string } | null {
  const { currentUser, currentWorkspaceUuid } = useSessionStore.getState();
  const sessionScope = sessionScopeIdOf(siteCodeOf(currentUser), currentWorkspaceUuid) ?? currentSessionScopeId();
  const env = sessionEnvironment();
  let console: string | null = null;
  if (env.desktop && env.defaultSourceUrl) {
    try {
      if (LOCAL_HOSTS.has(new URL(env.defaultSourceUrl).hostname)) console = env.defaultSourceUrl;
    } catch {
      console = null;
    }
  }
  console ??= consoleUrlOf(currentUser) ?? readStoredScopeRecord(sessionScope)?.sourceConsoleUrl ?? null;
  return console ? { sessionScope, sourceConsoleUrl: console } : null;
}

function handOffUrl(consoleUrl: string, reason: ReauthReason, returnUrl: string): string | null {
  try {
    const url = new URL(HAND_OFF_PATH, consoleUrl);
    if (!isWebUrl(url)) return null;
    url.search = '';
    url.hash = '';
    url.searchParams.set('client', sessionEnvironment().sourceReauthClientId);
    url.searchParams.set('reason', reason);
    url.searchParams.set('returnUrl', returnUrl);
    return url.href;
  } catch {
    return null;
  }
}

function nativeSession(): { native: boolean; deploymentId: string | null } {
  const token = useSessionStore.getState().authToken;
  if (token) {
    const claims = nativeTokenClaims(token);
    return { native: claims !== null, deploymentId: claims?.deploymentId ?? null };
  }
  const record = readStoredScopeRecord(currentSessionScopeId());
  return { native: record?.authSource === 'native', deploymentId: record?.deploymentId ?? null };
}

export function reauthUrl(page: string, reason: ReauthReason = 'token_expired'): string | null {
  const env = sessionEnvironment();
  const session = nativeSession();
  if (session.native && env.authEntry === 'native') return nativeLoginUrl(page, session.deploymentId);
  const target = reauthTarget();
  if (!target) return session.native ? env.defaultSourceUrl : null;
  return handOffUrl(target.sourceConsoleUrl, reason, env.desktop ? AUTH_CALLBACK_URL : page);
}

export function canReauth(reason: ReauthReason = 'token_expired'): boolean {
  return reauthUrl(pageUrl(), reason) !== null;
}

/**
 * Whether the redirect of an earlier expiry still stands: until a new session is established
 * (the store is ready with another token), later expired requests belong to the same expiry.
 */
function redirectOutstanding(): boolean {
  if (redirectedToken === undefined) return false;
  const { bootstrapStatus, authToken } = useSessionStore.getState();
  if (bootstrapStatus === 'ready' && authToken !== redirectedToken) {
    redirectedToken = undefined;
    return false;
  }
  return true;
}

export function scheduleReauth(reason: ReauthReason = 'token_expired', delayMs = REAUTH_DELAY_MS): boolean {
  if (typeof window === 'undefined' || redirectOutstanding() || pendingTimer !== null || !canReauth(reason)) return false;
  pendingTimer = setTimeout(() => {
    pendingTimer = null;
    if (redirectOutstanding()) return;
    const target = reauthUrl(pageUrl(), reason);
    if (!target) return;
    redirectedToken = useSessionStore.getState().authToken;
    void dropSession();
    useSessionStore.getState().startBootstrapRedirecting();
    void navigateToSignIn(target);
  }, delayMs);
  return true;
}

export function cancelReauth(): void {
  if (pendingTimer !== null) clearTimeout(pendingTimer);
  pendingTimer = null;
}

export async function dropSession(scopeId: string | null = reauthTarget()?.sessionScope ?? currentSessionScopeId()): Promise<void> {
  useSessionStore.getState().clearSession();
  void resetUserEventHub();
  await deleteSessionScope(scopeId);
}

export function redirectToNativeLogin(): boolean {
  if (sessionEnvironment().authEntry !== 'native') return false;
  useSessionStore.getState().startBootstrapRedirecting();
  void navigateToSignIn(nativeLoginUrl(inAppPage()));
  return true;
}

export function redirectToDefaultSource(): boolean {
  const target = sessionEnvironment().defaultSourceUrl;
  if (!target || !signInTarget(target)) return false;
  useSessionStore.getState().startBootstrapRedirecting();
  void navigateToSignIn(target);
  return true;
}

/** The console hand-off that the source-site picker opens; the callback names the site's API. */
export function sourceHandOffUrl(site: Pick<SourceSiteInfo, 'consoleUrl' | 'consoleApiUrl'>): string | null {
  const callback = new URL(AUTH_CALLBACK_URL);
  callback.searchParams.set('consoleApi', site.consoleApiUrl);
  return handOffUrl(site.consoleUrl, 'missing_session', callback.href);
}

export function signOut(): boolean {
  const token = useSessionStore.getState().authToken;
  const claims = nativeTokenClaims(token);
  if (sessionEnvironment().authEntry !== 'native' || !claims?.workspaceUuid) return false;
  if (!rememberedNativeWorkspace(claims.deploymentId, claims.accountUuid)) rememberNativeWorkspace(claims);
  void dropSession(sessionScopeIdOf(claims.siteCode, claims.workspaceUuid));
  useSessionStore.getState().startBootstrapRedirecting();
  void navigateToSignIn(`/login?${new URLSearchParams({ deployment_id: claims.deploymentId })}`);
  return true;
}

/** Forgets the redirect state; for tests that simulate a fresh page. */
export function resetReauthState(): void {
  cancelReauth();
  redirectedToken = undefined;
}

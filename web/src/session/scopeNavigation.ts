import { isDesktopShell } from './sessionEnvironment';
import { urlNamesScope, withSessionScopeParam } from './scopeAddress';
import { currentSessionScopeId, readStoredScopeRecord, scopeRecordKey } from './scopeRecords';
import { tokenStore } from './tokenStore';

type HistoryMethod = History['pushState'];

/**
 * Rewrites a history URL so that it keeps naming the scope the page works in. URLs of another
 * origin, URLs that already name a scope and URLs that do not parse pass unchanged.
 */
export function keepScopeInUrl(url: string | URL, scopeId: string, pageHref: string, hashRouting: boolean): string | URL {
  let resolved: URL;
  try {
    resolved = new URL(String(url), pageHref);
  } catch {
    return url;
  }
  if (resolved.origin !== new URL(pageHref).origin) return url;
  if (hashRouting) {
    if (!resolved.hash.startsWith('#/')) return url;
    const inApp = new URL(resolved.hash.slice(1), resolved.origin);
    if (urlNamesScope(inApp)) return url;
    resolved.hash = withSessionScopeParam(resolved.hash.slice(1), scopeId);
    return resolved.href;
  }
  if (urlNamesScope(resolved)) return url;
  return withSessionScopeParam(resolved.href, scopeId);
}

export function keepSessionScopeOnNavigation(): () => void {
  if (typeof window === 'undefined') return () => {};
  const history = window.history;
  const originalPush = history.pushState;
  const originalReplace = history.replaceState;
  const wrap =
    (original: HistoryMethod): HistoryMethod =>
    function (this: History, data, unused, url) {
      if (url === undefined || url === null) return original.call(this, data, unused, url);
      const scopeId = readStoredScopeRecord(currentSessionScopeId())?.sessionScopeId;
      if (!scopeId) return original.call(this, data, unused, url);
      return original.call(this, data, unused, keepScopeInUrl(url, scopeId, window.location.href, isDesktopShell()));
    };
  history.pushState = wrap(originalPush);
  history.replaceState = wrap(originalReplace);
  return () => {
    history.pushState = originalPush;
    history.replaceState = originalReplace;
  };
}

/** Calls back when another tab changes the record, or the token, of the scope this page shows. */
export function watchSessionScopeStorage(callback: () => void): () => void {
  if (typeof window === 'undefined') return () => {};
  const onStorage = (event: StorageEvent) => {
    if (event.storageArea !== window.localStorage) return;
    const scopeId = currentSessionScopeId();
    if (scopeId && event.key === scopeRecordKey(scopeId)) callback();
  };
  window.addEventListener('storage', onStorage);
  const stopTokenWatch = tokenStore().onExternalChange((scopeId) => {
    if (scopeId === currentSessionScopeId()) callback();
  });
  return () => {
    window.removeEventListener('storage', onStorage);
    stopTokenWatch();
  };
}

// The page's own address as the session code sees it. In the desktop shell the route lives in
// the fragment ("index.html#/agents?sessionScope=..."), so the in-app address is what follows "#".

import { isDesktopShell } from './sessionEnvironment';

export function currentPageHref(): string | null {
  if (typeof window === 'undefined') return null;
  return inAppAddress(window.location.href, isDesktopShell());
}

/** Path, query and fragment of the in-app address held by a full page URL. */
export function inAppAddress(href: string, hashRouting: boolean): string {
  const url = new URL(href);
  if (hashRouting && url.hash.startsWith('#/')) return url.hash.slice(1);
  if (hashRouting) return '/';
  return `${url.pathname}${url.search}${url.hash}`;
}

/** Replaces the in-app address without a history entry. */
export function replaceInAppAddress(location: string): void {
  if (typeof window === 'undefined') return;
  const target = isDesktopShell() ? `${window.location.pathname}${window.location.search}#${location}` : location;
  window.history.replaceState(window.history.state, '', target);
}

/** Leaving the page, behind an object so tests can watch it instead of navigating. */
export const pageNavigator = {
  replace(url: string): void {
    window.location.replace(url);
  },
  reload(): void {
    window.location.reload();
  },
};

// What only the desktop shell offers, each answering harmlessly in a browser: deep links,
// opening links in the system browser, and the program's version. Failures are swallowed.
import { isDesktopAppShell } from './appShell';
import { authCallbackInbox, type AuthCallbackInbox } from './authCallback';
import { invoke, listen } from './ipc';

const DEEP_LINK_EVENT = 'deep-link://new-url';

function linksOf(payload: unknown): string[] {
  if (typeof payload === 'string') return [payload];
  return Array.isArray(payload) ? payload.filter((link): link is string => typeof link === 'string') : [];
}

/**
 * Offers the links the program was started with to the inbox, then follows new links: each
 * sign-in callback is offered and reported. Resolves to the unsubscribe function.
 */
export async function listenDeepLinks(
  onAuthCallback: (url: string) => void,
  inbox: AuthCallbackInbox = authCallbackInbox,
): Promise<() => void> {
  const nothing = () => undefined;
  if (!isDesktopAppShell()) return nothing;
  const current = await invoke('deep_link.get_current').catch(() => null);
  for (const link of linksOf(current)) inbox.offer(link);
  try {
    const unlisten = await listen(DEEP_LINK_EVENT, (payload) => {
      for (const link of linksOf(payload)) {
        if (inbox.offer(link)) onAuthCallback(link);
      }
    });
    return () => void unlisten().catch(() => undefined);
  } catch {
    return nothing;
  }
}

/** Opens the URL with the system's handler; false outside the desktop shell or on failure. */
export async function openExternal(url: string): Promise<boolean> {
  if (!isDesktopAppShell()) return false;
  try {
    await invoke('opener.open_url', { url });
    return true;
  } catch {
    return false;
  }
}

/** The program's version, or null outside the desktop shell, on failure or when empty. */
export async function getAppVersion(): Promise<string | null> {
  if (!isDesktopAppShell()) return null;
  try {
    const version = await invoke('app.version');
    return typeof version === 'string' && version.trim() !== '' ? version.trim() : null;
  } catch {
    return null;
  }
}

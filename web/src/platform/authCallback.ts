/** "vorn://auth/callback" with any query or fragment; nothing else. */
export function isAuthCallbackUrl(url: string): boolean {
  try {
    const parsed = new URL(url);
    return parsed.protocol === 'vorn:' && parsed.host === 'auth' && parsed.pathname === '/callback';
  } catch {
    return false;
  }
}

/** One slot for the newest sign-in callback link the program received. */
export class AuthCallbackInbox {
  private url: string | null = null;

  /** Stores a sign-in callback (replacing any earlier one); other links are refused. */
  offer(url: string): boolean {
    if (!isAuthCallbackUrl(url)) return false;
    this.url = url;
    return true;
  }

  /** The stored link, once. */
  take(): string | null {
    const url = this.url;
    this.url = null;
    return url;
  }
}

/** The page's inbox, filled by the deep-link listener and emptied by the bootstrap gate. */
export const authCallbackInbox = new AuthCallbackInbox();

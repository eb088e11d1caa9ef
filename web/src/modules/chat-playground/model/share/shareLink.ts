export const SHARE_ROUTE = '/share/session';
export const DAY_MS = 86_400_000;

export type SharePreset = '3' | '7' | '30' | 'custom' | 'permanent';
export const SHARE_PRESETS: readonly SharePreset[] = ['3', '7', '30', 'custom', 'permanent'];
export const DEFAULT_SHARE_PRESET: SharePreset = '7';

/** A link is offered only as an http(s) URL with a host. */
export function safeShareUrl(value: unknown): string | undefined {
  if (typeof value !== 'string' || value.length > 2_048) return undefined;
  try {
    const url = new URL(value);
    return (url.protocol === 'https:' || url.protocol === 'http:') && url.hostname !== '' ? url.href : undefined;
  } catch {
    return undefined;
  }
}

/**
 * The address the public page is reached at. The desktop page's own origin is not public, so
 * there the deployment's web-shell address stands in.
 */
export function shareBaseUrl(pageOrigin: string, webShellOrigin: string | undefined): string | undefined {
  const origin = safeShareUrl(pageOrigin) ? pageOrigin : webShellOrigin && safeShareUrl(webShellOrigin) ? webShellOrigin : undefined;
  return origin ? `${origin.replace(/\/+$/, '')}${SHARE_ROUTE}` : undefined;
}

/** The link of a created share: its short URL, else the base with the token as fragment. */
export function shareLinkOf(share: { token: string; shortUrl?: string | undefined }, base: string | undefined, allowFragmentLink: boolean): string | undefined {
  const short = safeShareUrl(share.shortUrl);
  if (short) return short;
  if (!allowFragmentLink || !base) return undefined;
  return safeShareUrl(`${base}#${encodeURIComponent(share.token)}`);
}

/** The expiry a preset gives from `now`; null for a permanent share, undefined when invalid. */
export function presetExpiry(preset: SharePreset, now: number, custom?: { date: string; hour: number; minute: number }): Date | null | undefined {
  if (preset === 'permanent') return null;
  if (preset !== 'custom') return new Date(now + Number(preset) * DAY_MS);
  if (!custom) return undefined;
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(custom.date);
  if (!match) return undefined;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]), custom.hour, custom.minute, 0, 0);
  if (!Number.isFinite(date.getTime()) || date.getTime() <= now) return undefined;
  return date;
}

/** The token of the public page's address: its fragment, bounded and of a token's alphabet. */
export function shareTokenFromHash(hash: string): string | undefined {
  let token = hash.startsWith('#') ? hash.slice(1) : hash;
  try {
    token = decodeURIComponent(token);
  } catch {
    return undefined;
  }
  token = token.trim();
  return token.length > 0 && token.length <= 512 && /^[A-Za-z0-9._~-]+$/.test(token) ? token : undefined;
}

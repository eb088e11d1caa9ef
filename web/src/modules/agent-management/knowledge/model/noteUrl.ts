const SAFE_LINK_SCHEMES: ReadonlySet<string> = new Set(['http:', 'https:', 'mailto:']);
const SAFE_IMAGE_SCHEMES: ReadonlySet<string> = new Set(['http:', 'https:']);
const BASE64_IMAGE = /^data:image\/(png|jpeg|gif|webp|avif|bmp|x-icon);base64,[A-Za-z0-9+/=\s]*$/i;
const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

function schemeOf(url: string): string | undefined {
  // Browsers ignore control characters and blanks around and inside a scheme.
  let cleaned = '';
  for (const char of url.slice(0, 256)) if (char > ' ' && char !== '\u007f') cleaned += char;
  return SCHEME.exec(cleaned)?.[0].toLowerCase();
}

/** Links: http, https and mailto, or relative (resolved later by the reader). */
export function isSafeLinkTarget(url: string | null | undefined): boolean {
  if (typeof url !== 'string' || url.trim() === '') return false;
  const scheme = schemeOf(url);
  return scheme === undefined || SAFE_LINK_SCHEMES.has(scheme);
}

/** Images: http(s), relative, or a Base64 image of an allowed type. */
export function isSafeImageSource(url: string | null | undefined): boolean {
  if (typeof url !== 'string' || url.trim() === '') return false;
  const scheme = schemeOf(url);
  if (scheme === undefined) return true;
  if (scheme === 'data:') return BASE64_IMAGE.test(url.trim());
  return SAFE_IMAGE_SCHEMES.has(scheme);
}

/**
 * A URL as the note shows it: absolute http(s) (and mailto for links) as it stands, a relative
 * one resolved against the documentation domain; undefined when it must not be used.
 */
export function resolveNoteUrl(url: string, kind: 'link' | 'image', docDomain: string | null): string | undefined {
  const trimmed = url.trim();
  if (kind === 'image' ? !isSafeImageSource(trimmed) : !isSafeLinkTarget(trimmed)) return undefined;
  const scheme = schemeOf(trimmed);
  if (scheme === 'data:' || scheme === 'mailto:') return trimmed;
  if (scheme !== undefined) return trimmed;
  // A bare fragment would move the app's own hash route.
  if (trimmed.startsWith('#')) return undefined;
  if (docDomain === null || docDomain.trim() === '') return undefined;
  try {
    const base = /^[a-z][a-z0-9+.-]*:\/\//i.test(docDomain) ? docDomain : `https://${docDomain}`;
    const resolved = new URL(trimmed, base.endsWith('/') ? base : `${base}/`);
    return resolved.protocol === 'http:' || resolved.protocol === 'https:' ? resolved.href : undefined;
  } catch {
    return undefined;
  }
}

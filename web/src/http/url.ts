export type QueryValue = string | number | boolean | null | undefined;
export type QueryParams = Record<string, QueryValue | readonly QueryValue[]>;

const ABSOLUTE = /^(https?:)?\/\//i;

export function isAbsoluteUrl(path: string): boolean {
  return ABSOLUTE.test(path);
}

function appendQuery(url: string, query: QueryParams | undefined): string {
  if (!query) return url;
  const params = new URLSearchParams();
  for (const [key, value] of Object.entries(query)) {
    if (Array.isArray(value)) {
      for (const item of value as readonly QueryValue[]) if (item != null) params.append(key, String(item));
    } else if (value != null) {
      params.set(key, String(value as string | number | boolean));
    }
  }
  const text = params.toString();
  if (text === '') return url;
  const hashAt = url.indexOf('#');
  const base = hashAt >= 0 ? url.slice(0, hashAt) : url;
  const hash = hashAt >= 0 ? url.slice(hashAt) : '';
  return `${base}${base.includes('?') ? '&' : '?'}${text}${hash}`;
}

/**
 * The full URL of a request: absolute URLs stay as they are; anything else is a path under
 * the API base. A relative base that the path already starts with is not added twice.
 */
export function buildRequestUrl(path: string, apiBaseUrl: string, query?: QueryParams): string {
  if (isAbsoluteUrl(path)) return appendQuery(path, query);
  const normalisedPath = path.startsWith('/') ? path : `/${path}`;
  const base = apiBaseUrl.replace(/\/+$/, '');
  const baseIsRelative = !isAbsoluteUrl(base);
  const alreadyPrefixed =
    baseIsRelative && base !== '' && (normalisedPath === base || normalisedPath.startsWith(`${base}/`));
  return appendQuery(alreadyPrefixed ? normalisedPath : `${base}${normalisedPath}`, query);
}

// Relative addresses resolve against the page; outside a page (tests, workers) against a
// stand-in origin, which still tells "same origin as the base" from "somewhere else".
const STAND_IN_ORIGIN = 'http://page.invalid';

function pageOrigin(): string {
  const location = (globalThis as { location?: { origin?: string } }).location;
  return typeof location?.origin === 'string' && location.origin !== 'null' ? location.origin : STAND_IN_ORIGIN;
}

/** The origin a request would actually reach, resolved the way the browser resolves it. */
function originOf(url: string): string | null {
  try {
    const resolved = new URL(url, pageOrigin());
    return resolved.protocol === 'http:' || resolved.protocol === 'https:' ? resolved.origin : null;
  } catch {
    return null;
  }
}

/**
 * Whether a request URL belongs to the API base's origin. Session headers are sent only
 * there, so a link to another site never receives the user's token. The judgement is made on
 * the resolved URL, never on the text: "/\evil.com/x" looks like a path but resolves to
 * another host.
 */
export function isApiOrigin(url: string, apiBaseUrl: string): boolean {
  const target = originOf(url);
  const api = originOf(apiBaseUrl === '' ? '/' : apiBaseUrl);
  return target !== null && api !== null && target === api;
}

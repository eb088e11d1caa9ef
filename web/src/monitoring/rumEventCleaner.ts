// Every monitoring event is cleaned before it leaves the page: addresses lose their query and
// fragment, secrets in error texts are redacted, action targets are hidden, and events that
// could still carry an identifier are dropped.

export interface RumEvent {
  type: string;
  view?: { url?: string; referrer?: string; name?: string };
  resource?: { url?: string };
  error?: { message?: string; stack?: string; resource?: { url?: string } };
  action?: { target?: { name?: string }; type?: string };
  [key: string]: unknown;
}

const KEPT_TYPES = new Set(['view', 'error', 'resource', 'action', 'long_task']);
const SECRET_NAMES = ['idCode', 'id_code', 'consoleApi', 'console_api', 'deploymentId', 'deployment_id', 'sessionScope', 'session_scope', 'authorization', 'token'];
const SECRET_PAIR = new RegExp(`\\b(${SECRET_NAMES.join('|')})\\s*[:=]\\s*("[^"]*"|'[^']*'|[^\\s&,;"')]+)`, 'gi');
const HTTP_ADDRESS = /https?:\/\/[^\s"'<>)]+/gi;
const STATIC_ASSET = /^\/assets\/.+\.(?:png|jpe?g|gif|svg|webp|avif|ico|css|js|mjs|woff2?|ttf|otf)$/i;

/** The address without its query and fragment. */
export function withoutQuery(url: string): string {
  const cut = url.search(/[?#]/);
  return cut < 0 ? url : url.slice(0, cut);
}

function hasQuery(url: string | undefined): boolean {
  return typeof url === 'string' && url.includes('?');
}

export function redactText(text: string): string {
  return text
    .replace(HTTP_ADDRESS, (address) => withoutQuery(address))
    .replace(/\bBearer\s+[^\s"',;]+/gi, 'Bearer [REDACTED]')
    .replace(SECRET_PAIR, (_match, name: string) => `${name}=[REDACTED]`);
}

function pathOf(url: string): string {
  try {
    return new URL(url, 'https://page.invalid').pathname;
  } catch {
    return url;
  }
}

function isCredentialPath(path: string): boolean {
  return /^\/api\/v1\/sessions\/[^/]+\/credentials(?:\/|$)/.test(path) || path === '/api/v1/auth' || path.startsWith('/api/v1/auth/');
}

/** A path segment that looks like an identifier: any digit, except version segments "v2". */
function hasIdentifierSegment(path: string): boolean {
  return path.split('/').some((segment) => /\d/.test(segment) && !/^v\d+$/.test(segment));
}

/**
 * The cleaned event, or null when it must not be sent. `groupedPath` is the library's grouped
 * form of a resource's path, when it has one.
 */
export function cleanRumEvent(input: RumEvent, groupedPath?: string): RumEvent | null {
  if (!KEPT_TYPES.has(input.type)) return null;
  const originalResource = input.resource?.url;
  if (input.type === 'resource' && typeof originalResource === 'string') {
    if (isCredentialPath(pathOf(originalResource))) return null;
    if (hasQuery(originalResource)) return null;
    const path = pathOf(originalResource);
    if (groupedPath !== undefined && groupedPath !== path && !STATIC_ASSET.test(path) && hasIdentifierSegment(path)) return null;
  }
  const event: RumEvent = structuredClone(input);
  if (event.view) {
    if (event.view.url) event.view.url = withoutQuery(event.view.url);
    if (event.view.referrer) event.view.referrer = withoutQuery(event.view.referrer);
  }
  if (event.resource?.url) event.resource.url = withoutQuery(event.resource.url);
  if (event.error) {
    if (event.error.resource?.url) event.error.resource.url = withoutQuery(event.error.resource.url);
    if (typeof event.error.message === 'string') event.error.message = redactText(event.error.message);
    if (typeof event.error.stack === 'string') event.error.stack = redactText(event.error.stack);
  }
  if (event.action?.target) event.action.target.name = '[REDACTED]';
  // Whatever still carries a view query after cleaning (a field the rules above do not know)
  // is not sent.
  if (event.type !== 'view' && Object.values(event.view ?? {}).some((value) => typeof value === 'string' && hasQuery(value))) return null;
  return event;
}

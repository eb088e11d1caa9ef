// Session-scope ids and the one-time bootstrap parameters that travel in page addresses and
// in the desktop sign-in callback link. Addresses are resolved against a placeholder origin
// so that a bare path with a query and a full link parse alike.

const PLACEHOLDER_ORIGIN = 'http://scope.invalid';

export const SESSION_SCOPE_PARAM = 'sessionScope';
const SESSION_SCOPE_NAMES = [SESSION_SCOPE_PARAM, 'session_scope'] as const;
const ID_CODE_NAMES = ['idCode', 'id_code'] as const;
const CONSOLE_API_NAMES = ['consoleApi', 'console_api'] as const;
const DEPLOYMENT_NAMES = ['deploymentId', 'deployment_id'] as const;
const WORKSPACE_NAMES = ['workspace_uuid', 'workspaceUuid'] as const;

/** Every name that is consumed (removed from the address) once the bootstrap has read it. */
export const ONE_TIME_PARAM_NAMES: readonly string[] = [
  ...ID_CODE_NAMES,
  ...CONSOLE_API_NAMES,
  ...DEPLOYMENT_NAMES,
  ...WORKSPACE_NAMES,
];

export interface BootstrapParams {
  deploymentId: string | null;
  idCode: string | null;
  nextLocation: string;
  sessionScopeId: string | null;
  siteApiUrl: string | null;
  urlChanged: boolean;
  workspaceUuid: string | null;
}

export function trimmedOrNull(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

function parsePlaceholder(url: string): URL | null {
  try {
    return new URL(url, PLACEHOLDER_ORIGIN);
  } catch {
    return null;
  }
}

function firstParam(params: URLSearchParams, names: readonly string[]): string | null {
  for (const name of names) {
    for (const value of params.getAll(name)) {
      const trimmed = trimmedOrNull(value);
      if (trimmed) return trimmed;
    }
  }
  return null;
}

function locationOf(url: URL): string {
  return `${url.pathname}${url.search}${url.hash}`;
}

export function sessionScopeIdOf(siteCode: string | null | undefined, workspaceUuid: string | null | undefined): string | null {
  const site = trimmedOrNull(siteCode);
  const workspace = trimmedOrNull(workspaceUuid);
  return site && workspace ? `${site}:${workspace}` : null;
}

export function parseBootstrapParams(url: string): BootstrapParams {
  const parsed = parsePlaceholder(url);
  if (!parsed) {
    return {
      deploymentId: null,
      idCode: null,
      nextLocation: url,
      sessionScopeId: null,
      siteApiUrl: null,
      urlChanged: false,
      workspaceUuid: null,
    };
  }
  const params = parsed.searchParams;
  const result = {
    deploymentId: firstParam(params, DEPLOYMENT_NAMES),
    idCode: firstParam(params, ID_CODE_NAMES),
    sessionScopeId: firstParam(params, SESSION_SCOPE_NAMES),
    siteApiUrl: firstParam(params, CONSOLE_API_NAMES),
    workspaceUuid: firstParam(params, WORKSPACE_NAMES),
  };
  let urlChanged = false;
  for (const name of ONE_TIME_PARAM_NAMES) {
    if (params.has(name)) {
      params.delete(name);
      urlChanged = true;
    }
  }
  return { ...result, nextLocation: locationOf(parsed), urlChanged };
}

export function scopeIdFromUrl(url: string): string | null {
  const parsed = parsePlaceholder(url);
  return parsed ? firstParam(parsed.searchParams, SESSION_SCOPE_NAMES) : null;
}

/** True when the address names a scope under either spelling (blank values do not count). */
export function urlNamesScope(url: URL): boolean {
  return firstParam(url.searchParams, SESSION_SCOPE_NAMES) !== null;
}

/** Path, query and fragment of `url` with `sessionScope` set to the id, or removed without one. */
export function withSessionScopeParam(url: string, scopeId: string | null | undefined): string {
  const parsed = parsePlaceholder(url);
  if (!parsed) return url;
  parsed.searchParams.delete('session_scope');
  const id = trimmedOrNull(scopeId);
  if (id) parsed.searchParams.set(SESSION_SCOPE_PARAM, id);
  else parsed.searchParams.delete(SESSION_SCOPE_PARAM);
  return locationOf(parsed);
}

/** The address with every bootstrap parameter and the session-scope parameter removed. */
export function withoutSessionParams(url: string): string {
  const parsed = parsePlaceholder(url);
  if (!parsed) return url;
  for (const name of [...ONE_TIME_PARAM_NAMES, ...SESSION_SCOPE_NAMES]) parsed.searchParams.delete(name);
  return locationOf(parsed);
}

export function isAuthPagePath(path: string): boolean {
  const trimmed = path.replace(/\/+$/, '');
  return trimmed === '/login' || trimmed === '/register';
}

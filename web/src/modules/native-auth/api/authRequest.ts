// Requests of the account pages. The sign-in service keeps its own login session in cookies, so
// these calls carry no token, workspace or Bearer header and never raise the client's toast: the
// page turns every failure into its own text.
import { requestEnvelope } from '../../../api';
import { isHttpError } from '../../../http';
import {
  authSessionSchema,
  authSitesSchema,
  captchaSchema,
  smsReplySchema,
  type AuthSession,
  type AuthSitesReply,
  type Captcha,
} from './authSchemas';

export const AUTH_BASE = '/api/v1/auth/';
export const AUTH_CSRF_HEADER = 'X-Vorn-Auth-CSRF';

export interface AuthRequestOptions {
  method?: 'GET' | 'POST';
  query?: Record<string, string | undefined>;
  body?: unknown;
  headers?: Record<string, string>;
  timeoutMs?: number;
  signal?: AbortSignal;
}

export function authRequest(path: string, options: AuthRequestOptions = {}): Promise<unknown> {
  return requestEnvelope<unknown>(
    path,
    {
      method: options.method ?? 'GET',
      query: options.query,
      body: options.body,
      headers: options.headers,
      timeoutMs: options.timeoutMs,
      signal: options.signal,
      showErrorToast: false,
    },
    { sessionHeaders: false, credentials: 'include', showErrorToast: false },
  );
}

/** A reply the page cannot use; it fails like any other request ("unavailable"). */
export class MalformedAuthReply extends Error {
  constructor(what: string) {
    super(`Malformed sign-in reply: ${what}`);
    this.name = 'MalformedAuthReply';
  }
}

export function parseAuthSession(reply: unknown): AuthSession {
  const parsed = authSessionSchema.safeParse(reply);
  if (!parsed.success) throw new MalformedAuthReply('session');
  return parsed.data;
}

/** The service's error code of a failure, or the page's fallback. */
export function authErrorCode(error: unknown, fallback = 'unavailable'): string {
  return isHttpError(error) && error.errorCode ? error.errorCode : fallback;
}

export function isUnauthorized(error: unknown): boolean {
  return isHttpError(error) && (error.status === 401 || error.code === 401);
}

export type AuthAction =
  | 'pelisk/login'
  | 'register'
  | 'mfa'
  | 'waitlist/activate'
  | 'workspace/select'
  | 'workspaces/create'
  | 'logout';

export const AUTH_ACTION_TIMEOUT_MS: Record<AuthAction, number> = {
  'pelisk/login': 120_000,
  register: 180_000,
  mfa: 120_000,
  'waitlist/activate': 120_000,
  'workspace/select': 120_000,
  'workspaces/create': 180_000,
  logout: 120_000,
};

/**
 * The sign-in service's calls with the one CSRF value that the page holds for its life: every
 * GET of the session replaces it, and a POST without one first reads the session.
 */
export function createAuthApi() {
  let csrf: string | null = null;

  async function fetchAuthSession(deploymentId?: string | null, signal?: AbortSignal): Promise<AuthSession> {
    const reply = await authRequest(`${AUTH_BASE}session`, {
      query: { deployment_id: deploymentId || undefined },
      signal,
    });
    const session = parseAuthSession(reply);
    csrf = session.csrf_token ?? null;
    return session;
  }

  async function csrfHeaders(): Promise<Record<string, string>> {
    if (csrf === null) await fetchAuthSession();
    return { [AUTH_CSRF_HEADER]: csrf ?? '' };
  }

  async function postAuthAction(action: AuthAction, body: Record<string, unknown>): Promise<AuthSession> {
    const headers = await csrfHeaders();
    const reply = await authRequest(`${AUTH_BASE}${action}`, {
      method: 'POST',
      body,
      headers,
      timeoutMs: AUTH_ACTION_TIMEOUT_MS[action],
    });
    const session = parseAuthSession(reply);
    if (action === 'logout') csrf = null;
    return session;
  }

  async function fetchAuthSites(signal?: AbortSignal): Promise<AuthSitesReply> {
    const parsed = authSitesSchema.safeParse(await authRequest(`${AUTH_BASE}sites`, { signal }));
    if (!parsed.success) throw new MalformedAuthReply('sites');
    return parsed.data;
  }

  async function fetchCaptcha(deploymentId: string, signal: AbortSignal): Promise<Captcha> {
    const parsed = captchaSchema.safeParse(
      await authRequest(`${AUTH_BASE}captcha`, { query: { deployment_id: deploymentId }, signal }),
    );
    if (!parsed.success) throw new MalformedAuthReply('captcha');
    return parsed.data;
  }

  async function requestSmsCode(body: Record<string, string>, signal: AbortSignal): Promise<boolean> {
    const headers = await csrfHeaders();
    const parsed = smsReplySchema.safeParse(
      await authRequest(`${AUTH_BASE}code`, { method: 'POST', body, headers, signal }),
    );
    if (!parsed.success) throw new MalformedAuthReply('code');
    return parsed.data.sent;
  }

  return { fetchAuthSession, postAuthAction, fetchAuthSites, fetchCaptcha, requestSmsCode, csrfValue: () => csrf };
}

export type AuthApi = ReturnType<typeof createAuthApi>;

/** The page's one client: one CSRF value for the document's life. */
export const authApi: AuthApi = createAuthApi();

export function fetchAuthSession(deploymentId?: string | null, signal?: AbortSignal): Promise<AuthSession> {
  return authApi.fetchAuthSession(deploymentId, signal);
}

export function postAuthAction(action: AuthAction, body: Record<string, unknown>): Promise<AuthSession> {
  return authApi.postAuthAction(action, body);
}

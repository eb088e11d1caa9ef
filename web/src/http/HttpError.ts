// The one error value of the HTTP client. Every failure of a backend call (transport, status,
// envelope, stream) reaches callers as an HttpError, so views handle one shape.

export type HttpErrorKind =
  | 'cancelled'
  | 'timeout'
  | 'network'
  | 'stream'
  | 'auth'
  | 'permission'
  | 'notFound'
  | 'business'
  | 'http'
  | 'unknown';

export type HttpErrorTranslationKey =
  | 'httpError.cancelled'
  | 'httpError.timeout'
  | 'httpError.network'
  | 'httpError.requestFailedWithStatus'
  | 'httpError.streamReadFailed'
  | 'httpError.streamUnavailable'
  | 'httpError.business';

export const AUTH_EXPIRED_CODES: readonly string[] = ['missing_auth_token', 'invalid_auth_token', 'expired_auth_token'];

export interface HttpErrorInit {
  message: string;
  kind: HttpErrorKind;
  status: number | null;
  statusText: string | null;
  code: number | string | null;
  errorCode: string | null;
  backendMessage: string | null;
  traceId: string | null;
  retryAfterSeconds: number | null;
  translationKey: HttpErrorTranslationKey | null;
  data: unknown;
  method: string;
  url: string;
  notify: boolean;
  cause?: unknown;
}

export class HttpError extends Error {
  readonly kind: HttpErrorKind;
  readonly status: number | null;
  readonly statusText: string | null;
  readonly code: number | string | null;
  readonly errorCode: string | null;
  readonly backendMessage: string | null;
  readonly traceId: string | null;
  readonly retryAfterSeconds: number | null;
  readonly translationKey: HttpErrorTranslationKey | null;
  readonly data: unknown;
  readonly method: string;
  readonly url: string;
  readonly notify: boolean;

  constructor(init: HttpErrorInit) {
    super(init.message, init.cause === undefined ? undefined : { cause: init.cause });
    this.name = 'HttpError';
    this.kind = init.kind;
    this.status = init.status;
    this.statusText = init.statusText;
    this.code = init.code;
    this.errorCode = init.errorCode;
    this.backendMessage = init.backendMessage;
    this.traceId = init.traceId;
    this.retryAfterSeconds = init.retryAfterSeconds;
    this.translationKey = init.translationKey;
    this.data = init.data;
    this.method = init.method;
    this.url = init.url;
    this.notify = init.notify;
  }
}

export function isHttpError(value: unknown): value is HttpError {
  return value instanceof HttpError;
}

export function isAuthExpiredCode(errorCode: string | null | undefined): boolean {
  return typeof errorCode === 'string' && AUTH_EXPIRED_CODES.includes(errorCode.trim());
}

/** 401 (number or text) together with one of the three expired-session codes. */
export function isAuthExpiredError(value: unknown): value is HttpError {
  if (!isHttpError(value)) return false;
  const is401 = value.code === 401 || value.code === '401';
  return is401 && isAuthExpiredCode(value.errorCode);
}

/** "Retry-After" in whole seconds; an HTTP date, text or a negative value gives null. */
export function parseRetryAfterSeconds(header: string | null | undefined): number | null {
  if (header == null) return null;
  const text = header.trim();
  if (text === '' || !/^[+]?(\d+(\.\d*)?|\.\d+)$/.test(text)) return null;
  const value = Number(text);
  return Number.isFinite(value) && value >= 0 ? Math.ceil(value) : null;
}

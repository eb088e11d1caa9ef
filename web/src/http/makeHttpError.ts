import {
  HttpError,
  isAuthExpiredCode,
  parseRetryAfterSeconds,
  type HttpErrorKind,
  type HttpErrorTranslationKey,
} from './HttpError';

/** What is known about a failure when it is turned into an HttpError. */
export interface HttpFailure {
  /** The default text of the failure; a message from the backend takes its place. */
  message: string;
  translationKey: HttpErrorTranslationKey | null;
  method: string;
  url: string;
  /** The HTTP reply, when there was one. */
  reply?: { status: number; statusText: string; headers: { get(name: string): string | null } } | null;
  /** The parsed reply body or envelope. */
  body?: unknown;
  cause?: unknown;
  showErrorToast?: boolean;
  suppressErrorToastCodes?: readonly string[];
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function trimmedText(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  return text === '' ? null : text;
}

function numericCode(code: number | string | null): number | null {
  if (typeof code === 'number') return Number.isFinite(code) ? code : null;
  if (typeof code === 'string' && /^\s*\d+\s*$/.test(code)) return Number(code);
  return null;
}

const KIND_BY_KEY: Partial<Record<HttpErrorTranslationKey, HttpErrorKind>> = {
  'httpError.cancelled': 'cancelled',
  'httpError.timeout': 'timeout',
  'httpError.network': 'network',
  'httpError.streamReadFailed': 'stream',
  'httpError.streamUnavailable': 'stream',
};

function classify(
  key: HttpErrorTranslationKey | null,
  status: number | null,
  errorCode: string | null,
  hasReply: boolean,
): HttpErrorKind {
  const byKey = key ? KIND_BY_KEY[key] : undefined;
  if (byKey) return byKey;
  if (status === 401 || isAuthExpiredCode(errorCode)) return 'auth';
  if (status === 403 || errorCode === 'permission_denied') return 'permission';
  if (status === 404 || (errorCode !== null && errorCode.endsWith('_not_found'))) return 'notFound';
  if (errorCode !== null || key === 'httpError.business') return 'business';
  return hasReply ? 'http' : 'unknown';
}

export function makeHttpError(failure: HttpFailure): HttpError {
  const reply = failure.reply ?? null;
  const body = isPlainObject(failure.body) ? failure.body : null;
  const headerTrace = trimmedText(reply?.headers.get('X-Trace-Id'));

  let code: number | string | null = reply ? reply.status : null;
  if (body && (typeof body.code === 'number' || typeof body.code === 'string')) code = body.code;
  const errorCode = body ? trimmedText(body.errorCode) : null;
  const backendMessage = body ? (trimmedText(body.message) ?? trimmedText(body.error)) : null;
  const traceId = (body ? trimmedText(body.traceId) : null) ?? headerTrace;
  const status = reply ? reply.status : numericCode(code);
  // A message from the backend replaces the failure's own text and its translation key.
  const translationKey = backendMessage ? null : failure.translationKey;
  const kind = classify(translationKey, status, errorCode, reply !== null);

  const suppressed = (failure.suppressErrorToastCodes ?? []).some((c) => errorCode !== null && c.trim() === errorCode);
  const notify = failure.showErrorToast !== false && kind !== 'cancelled' && !suppressed;

  return new HttpError({
    message: backendMessage ?? failure.message,
    kind,
    status,
    statusText: reply ? reply.statusText : null,
    code,
    errorCode,
    backendMessage,
    traceId,
    retryAfterSeconds: parseRetryAfterSeconds(reply?.headers.get('Retry-After')),
    translationKey,
    data: failure.body,
    method: failure.method,
    url: failure.url,
    notify,
    cause: failure.cause,
  });
}

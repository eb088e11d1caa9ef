// How a bootstrap failure is classified. The values come from the HTTP client's error (status,
// backend code and error code); anything else counts as an unclassified failure.

const INVALID_SESSION_CODES = new Set([
  'invalid_session',
  'invalid_session_scope',
  'invalid_token',
  'invalid_workspace_session',
  'missing_session',
  'session_not_found',
  'workspace_session_not_found',
]);

interface ErrorFields {
  kind?: unknown;
  status?: unknown;
  code?: unknown;
  errorCode?: unknown;
}

function fields(error: unknown): ErrorFields {
  return typeof error === 'object' && error !== null ? (error as ErrorFields) : {};
}

/** The error's HTTP status, else its numeric backend code. */
export function failureStatus(error: unknown): number | null {
  const { status, code } = fields(error);
  if (typeof status === 'number' && Number.isFinite(status)) return status;
  const numeric = typeof code === 'string' && code.trim() !== '' ? Number(code) : code;
  return typeof numeric === 'number' && Number.isFinite(numeric) ? numeric : null;
}

export function isInvalidSessionError(error: unknown): boolean {
  const { errorCode } = fields(error);
  return failureStatus(error) === 400 && typeof errorCode === 'string' && INVALID_SESSION_CODES.has(errorCode.trim());
}

/** The backend refused the credentials themselves. */
export function isAuthenticationFailure(error: unknown): boolean {
  return fields(error).kind === 'auth' || failureStatus(error) === 401;
}

/** A failure that says nothing about the session: the connection, a time-out or the server itself. */
export function isTransientFailure(error: unknown): boolean {
  const { kind } = fields(error);
  if (kind === 'network' || kind === 'timeout') return true;
  const status = failureStatus(error);
  return status !== null && status >= 500 && status <= 599;
}

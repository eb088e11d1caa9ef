// The client's global hooks. Each is set once at boot by the code that owns it (language,
// toasts, session); until then the client runs without them.
import { isAuthExpiredError, type HttpError } from './HttpError';

export interface HttpErrorEvent {
  error: HttpError;
}
export type HttpErrorSink = (event: HttpErrorEvent) => void;
export type AcceptLanguageProvider = () => string | null | undefined;

let errorNotifier: HttpErrorSink | null = null;
let authExpiredNotifier: HttpErrorSink | null = null;
let acceptLanguageProvider: AcceptLanguageProvider | null = null;

/** The error toast sink; null unregisters it. */
export function setErrorNotifier(sink: HttpErrorSink | null): void {
  errorNotifier = sink;
}

/** The session-expired sink; null unregisters it. */
export function setAuthExpiredNotifier(sink: HttpErrorSink | null): void {
  authExpiredNotifier = sink;
}

/** Answers "zh" or "en" for the "accept-language" header. */
export function setAcceptLanguageProvider(provider: AcceptLanguageProvider | null): void {
  acceptLanguageProvider = provider;
}

export function currentAcceptLanguage(): string | null {
  try {
    const value = acceptLanguageProvider?.();
    return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
  } catch {
    return null;
  }
}

function deliver(sink: HttpErrorSink | null, error: HttpError): void {
  if (!sink) return;
  try {
    sink({ error });
  } catch {
    // A failing sink must never turn into a second error for the caller.
  }
}

/**
 * Hands an error to the sinks: the session-expired sink first (so the session can start
 * re-authentication before any toast is composed), then the toast sink if the error asks for it.
 */
export function notifyHttpError(error: HttpError): void {
  if (isAuthExpiredError(error)) deliver(authExpiredNotifier, error);
  if (error.notify) deliver(errorNotifier, error);
}

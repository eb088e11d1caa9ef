import { isHttpError } from './HttpError';

export interface MessageWithCodeOptions {
  /** False leaves the code off. */
  includeCode?: boolean;
}

function endsWithCode(text: string, code: string): boolean {
  return text.endsWith(`: ${code}`) || text.endsWith(`：${code}`);
}

/**
 * The backend's message (else the given text) followed by "：" and the error code (else the
 * code), unless the text already ends with it.
 */
export function messageWithCode(error: unknown, fallbackText = '', options: MessageWithCodeOptions = {}): string {
  if (!isHttpError(error)) {
    return error instanceof Error && error.message ? error.message : fallbackText;
  }
  const text = error.backendMessage ?? (fallbackText || error.message);
  if (options.includeCode === false) return text;
  const code = error.errorCode ?? (error.code === null ? null : String(error.code));
  if (code === null || code === '' || endsWithCode(text, code)) return text;
  return `${text}：${code}`;
}

/** "errorCode · Trace ID abc", whichever parts are present; null when neither is. */
export function errorMetaLine(error: unknown, traceIdLabel = 'Trace ID'): string | null {
  if (!isHttpError(error)) return null;
  const parts: string[] = [];
  if (error.errorCode) parts.push(error.errorCode);
  if (error.traceId) parts.push(`${traceIdLabel} ${error.traceId}`);
  return parts.length > 0 ? parts.join(' · ') : null;
}

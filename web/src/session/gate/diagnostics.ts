import { isHttpError, messageWithCode } from '../../http';

// The multi-line diagnostic text of a failed bootstrap, shown on the error card and copied for
// support. It names the request by origin and path only: queries can carry one-time codes, and
// so can the text of a cause or a message that quotes the address it failed on.

function urlWithoutQuery(url: string): string {
  try {
    const parsed = new URL(url);
    if (parsed.origin !== 'null') return `${parsed.origin}${parsed.pathname}`;
  } catch {
    // A relative address: cut it as text below.
  }
  return url.split(/[?#]/)[0] ?? '';
}

// An address inside free text (with a scheme, or a path from "/"): its query and fragment go.
const ADDRESS_WITH_QUERY = /((?:[a-z][a-z0-9+.-]*:)?\/[^\s?#"'<>()]*)[?#][^\s"'<>()]*/gi;

/** The text with every address in it cut before its query and fragment. */
export function withoutQueries(text: string): string {
  return text.replace(ADDRESS_WITH_QUERY, '$1');
}

function causeText(cause: unknown): string | null {
  if (cause instanceof Error) return `${cause.name}: ${cause.message}`;
  if (typeof cause === 'string' || typeof cause === 'number' || typeof cause === 'boolean') return String(cause);
  return null;
}

function lines(entries: Array<[string, unknown]>): string {
  return entries
    .filter(([, value]) => value !== null && value !== undefined && String(value) !== '')
    .map(([name, value]) => `${name}: ${withoutQueries(String(value))}`)
    .join('\n');
}

export function httpErrorDiagnostics(error: unknown): string | null {
  if (isHttpError(error)) {
    const status = error.status === null ? null : error.statusText ? `${error.status} ${error.statusText}` : String(error.status);
    return lines([
      ['message', messageWithCode(error, error.message)],
      ['kind', error.kind],
      ['status', status],
      ['code', error.code],
      ['errorCode', error.errorCode],
      ['traceId', error.traceId],
      ['method', error.method],
      ['url', error.url ? urlWithoutQuery(error.url) : null],
      ['cause', causeText(error.cause)],
    ]);
  }
  if (error instanceof Error) {
    return lines([
      ['message', error.message],
      ['cause', causeText(error.cause)],
    ]);
  }
  return null;
}

/** The trace id named by a diagnostic text's "traceId:" line, if any. */
export function traceIdOfDiagnostics(detail: string | null): string | null {
  const line = detail?.split('\n').find((candidate) => /^traceId:\s*/.test(candidate));
  const value = line?.replace(/^traceId:\s*/, '').trim();
  return value ? value : null;
}

import { isHttpError } from '../../../../../http';

export function errorStatus(error: unknown): number | null {
  if (!isHttpError(error)) return null;
  if (error.status !== null && error.status !== 200) return error.status;
  return typeof error.code === 'number' ? error.code : error.status;
}

export function isAborted(error: unknown): boolean {
  return (isHttpError(error) && error.kind === 'cancelled') || (error instanceof DOMException && error.name === 'AbortError');
}

/** The error's own message, when it has one worth showing. */
export function errorMessage(error: unknown): string | undefined {
  if (isHttpError(error)) return error.backendMessage ?? (error.message !== '' ? error.message : undefined);
  return error instanceof Error && error.message !== '' ? error.message : undefined;
}

/** Thirty minutes without agent activity end a round without a result. */
export const CHAT_ROUND_ACTIVITY_TIMEOUT_MS = 1_800_000;

/** Author id of a user message sent before the current user's id is known. */
export const PENDING_CURRENT_USER_ID = 'user:pending-current-user';

export class ChatRoundActivityTimeoutError extends Error {
  constructor() {
    super('Chat round timed out while waiting for agent activity');
    this.name = 'ChatRoundActivityTimeoutError';
  }
}

export function abortError(message: string): DOMException {
  return new DOMException(message, 'AbortError');
}

export function throwIfRoundAborted(signal: AbortSignal | undefined): void {
  if (!signal?.aborted) return;
  throw signal.reason instanceof Error ? signal.reason : abortError('Chat round aborted');
}

function abortReason(signal: AbortSignal): Error {
  return signal.reason instanceof Error ? signal.reason : abortError('Chat round aborted');
}

/**
 * The next event of the sequence, raced against the abort signal and the activity deadline
 * (epoch milliseconds). The listener and the timer are always removed afterwards.
 */
export async function nextEventBefore<T>(
  events: AsyncIterator<T>,
  signal: AbortSignal | undefined,
  deadline: number | undefined,
): Promise<IteratorResult<T>> {
  throwIfRoundAborted(signal);
  if (!signal && deadline === undefined) return events.next();
  if (deadline !== undefined && deadline <= Date.now()) throw new ChatRoundActivityTimeoutError();
  let timer: ReturnType<typeof setTimeout> | undefined;
  let onAbort: (() => void) | undefined;
  try {
    const racers: Promise<IteratorResult<T>>[] = [events.next()];
    if (signal) {
      racers.push(
        new Promise<never>((_, reject) => {
          onAbort = () => reject(abortReason(signal));
          signal.addEventListener('abort', onAbort, { once: true });
        }),
      );
    }
    if (deadline !== undefined) {
      racers.push(
        new Promise<never>((_, reject) => {
          timer = setTimeout(() => reject(new ChatRoundActivityTimeoutError()), Math.max(0, deadline - Date.now()));
        }),
      );
    }
    return await Promise.race(racers);
  } finally {
    if (timer !== undefined) clearTimeout(timer);
    if (onAbort && signal) signal.removeEventListener('abort', onAbort);
  }
}

export function isAbortError(error: unknown): boolean {
  if (error instanceof DOMException && error.name === 'AbortError') return true;
  if (error instanceof Error && error.name === 'AbortError') return true;
  // The HTTP client's cancelled requests carry this translation key.
  return (
    typeof error === 'object' &&
    error !== null &&
    (error as { translationKey?: unknown }).translationKey === 'httpError.cancelled'
  );
}

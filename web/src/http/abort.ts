// One abort controller per request combines the caller's signal with the request's own
// timer, so a failure can be told apart as cancelled (caller) or timed out (timer).

export class RequestTimeoutReason extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'TimeoutError';
  }
}

export type AbortCause = 'timeout' | 'cancelled' | null;

export interface RequestAbort {
  signal: AbortSignal;
  /** (Re)starts the timer: the whole-request timer once, or the idle timer after every piece. */
  arm(): void;
  cause(): AbortCause;
  dispose(): void;
}

export function createRequestAbort(callerSignal: AbortSignal | undefined, timeoutMs: number, timeoutText: string): RequestAbort {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | null = null;
  const onCallerAbort = () => controller.abort(callerSignal?.reason);
  if (callerSignal?.aborted) controller.abort(callerSignal.reason);
  else callerSignal?.addEventListener('abort', onCallerAbort, { once: true });

  const clear = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  };
  return {
    signal: controller.signal,
    arm() {
      clear();
      if (controller.signal.aborted || !(timeoutMs > 0) || !Number.isFinite(timeoutMs)) return;
      timer = setTimeout(() => controller.abort(new RequestTimeoutReason(timeoutText)), timeoutMs);
    },
    cause() {
      if (!controller.signal.aborted) return null;
      return controller.signal.reason instanceof RequestTimeoutReason ? 'timeout' : 'cancelled';
    },
    dispose() {
      clear();
      callerSignal?.removeEventListener('abort', onCallerAbort);
    },
  };
}

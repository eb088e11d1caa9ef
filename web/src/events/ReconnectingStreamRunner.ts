// Keeps a stream alive: reconnects after every end or failure, backing off while attempts
// deliver nothing, and gives up after too many empty attempts in a row.

export interface ReconnectingStreamOptions<T> {
  connect: (signal: AbortSignal) => AsyncIterable<T>;
  onEvent: (event: T) => void | Promise<void>;
  onReconnect?: () => void;
  onRetryExhausted?: (failures: number) => void;
  onStop?: () => void;
  maxConsecutiveFailures?: number;
  reconnectBaseDelayMs?: number;
  reconnectMaxDelayMs?: number;
}

export class ReconnectingStreamRunner<T> {
  private stopped = false;
  private attempt: AbortController | null = null;
  private wakeUp: (() => void) | null = null;
  private readonly finished: Promise<void>;

  constructor(private readonly options: ReconnectingStreamOptions<T>) {
    this.finished = this.run();
  }

  /** Ends the loop: aborts the running attempt and resolves once the loop has ended. */
  stop(): Promise<void> {
    this.stopped = true;
    this.attempt?.abort();
    this.wakeUp?.();
    return this.finished;
  }

  /** Resolves when the loop has ended, by `stop` or by giving up. */
  get done(): Promise<void> {
    return this.finished;
  }

  private async run(): Promise<void> {
    const max = this.options.maxConsecutiveFailures ?? 20;
    const base = this.options.reconnectBaseDelayMs ?? 1_000;
    const maxDelay = this.options.reconnectMaxDelayMs ?? 10_000;
    let failures = 0;
    let first = true;
    try {
      while (!this.stopped) {
        this.attempt = new AbortController();
        const delivered = await this.runAttempt(this.attempt.signal, first);
        first = false;
        if (this.stopped) break;
        let delay = base;
        if (delivered) {
          failures = 0;
        } else {
          failures += 1;
          if (failures > max) {
            this.options.onRetryExhausted?.(failures);
            break;
          }
          delay = Math.min(base * 2 ** (failures - 1), maxDelay);
        }
        await this.sleep(delay);
      }
    } finally {
      this.attempt = null;
      this.options.onStop?.();
    }
  }

  /** One connection; answers whether it delivered at least one event. */
  private async runAttempt(signal: AbortSignal, first: boolean): Promise<boolean> {
    let delivered = false;
    try {
      const events = this.options.connect(signal);
      if (!first) this.options.onReconnect?.();
      for await (const event of events) {
        if (this.stopped) break;
        delivered = true;
        await this.options.onEvent(event);
      }
    } catch {
      // A failed attempt counts below; the stop's abort simply ends the loop.
    }
    return delivered;
  }

  private sleep(ms: number): Promise<void> {
    return new Promise<void>((resolve) => {
      const timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        resolve();
      }
      this.wakeUp = done;
    }).then(() => {
      this.wakeUp = null;
    });
  }
}

import { abortError } from '../events/round-waiting';
import { makeClientId } from '../messages/client-id';

interface PendingRead<T> {
  resolve: (result: IteratorResult<T>) => void;
  reject: (error: unknown) => void;
}

/**
 * One subscriber's view of a shared stream: events queue here (unbounded, so a reader busy with
 * something else never loses one) until the reader asks for them, in the order they were pushed.
 */
export class StreamSubscription<T> implements AsyncIterableIterator<T> {
  readonly id = makeClientId('chat-stream-subscription');
  closed = false;
  #queue: T[] = [];
  #head = 0;
  #pending: PendingRead<T> | undefined;
  #failure: unknown;

  constructor(private readonly onReturn: (subscription: StreamSubscription<T>) => void) {}

  push(event: T): void {
    if (this.closed) return;
    const pending = this.#pending;
    if (pending) {
      this.#pending = undefined;
      pending.resolve({ value: event, done: false });
      return;
    }
    this.#queue.push(event);
  }

  /** Ends the sequence: queued events are still read first, then the end (or the failure). */
  close(failure?: unknown): void {
    if (this.closed) return;
    this.closed = true;
    this.#failure = failure;
    const pending = this.#pending;
    this.#pending = undefined;
    if (!pending) return;
    if (failure !== undefined) pending.reject(failure);
    else pending.resolve({ value: undefined, done: true });
  }

  get queuedCount(): number {
    return this.#queue.length - this.#head;
  }

  next(): Promise<IteratorResult<T>> {
    if (this.#head < this.#queue.length) {
      const value = this.#queue[this.#head] as T;
      this.#head += 1;
      if (this.#head > 1024 && this.#head * 2 > this.#queue.length) {
        this.#queue = this.#queue.slice(this.#head);
        this.#head = 0;
      }
      return Promise.resolve({ value, done: false });
    }
    if (this.closed) {
      if (this.#failure !== undefined) {
        const failure = this.#failure;
        this.#failure = undefined;
        return Promise.reject(failure);
      }
      return Promise.resolve({ value: undefined, done: true });
    }
    if (this.#pending) return Promise.reject(new Error('Only one reader may wait on a stream subscription'));
    return new Promise((resolve, reject) => {
      this.#pending = { resolve, reject };
    });
  }

  /** Leaving the sequence unsubscribes; a waiting reader is released with an abort error. */
  return(): Promise<IteratorResult<T>> {
    const pending = this.#pending;
    this.#pending = undefined;
    this.#queue = [];
    this.#head = 0;
    pending?.reject(abortError('Chat session stream disconnected'));
    this.onReturn(this);
    this.closed = true;
    return Promise.resolve({ value: undefined, done: true });
  }

  [Symbol.asyncIterator](): AsyncIterableIterator<T> {
    return this;
  }
}

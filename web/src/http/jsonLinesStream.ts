// The events of a JSON Lines reply, one by one. Events already parsed from a piece are handed
// out through resolved promises, without an async generator's per-item machinery: a stream of
// many small events spends its time parsing, not scheduling.
import { JsonLinesSplitter } from './jsonLines';

/** Events one by one; `return` (breaking out of a loop) stops reading and cancels the body. */
export type JsonLinesStream<T> = AsyncIterableIterator<T>;

const DONE: IteratorReturnResult<undefined> = { done: true, value: undefined };

export class JsonLinesReader<T> implements AsyncIterableIterator<T> {
  private reader: ReadableStreamDefaultReader<Uint8Array> | null = null;
  private readonly decoder = new TextDecoder('utf-8');
  private readonly splitter = new JsonLinesSplitter();
  private ready: unknown[] = [];
  private index = 0;
  private ended = false;
  private failure: { error: unknown } | null = null;
  private filling: Promise<IteratorResult<T, undefined>> | null = null;

  constructor(private readonly open: () => Promise<ReadableStream<Uint8Array>>) {}

  [Symbol.asyncIterator](): this {
    return this;
  }

  next(): Promise<IteratorResult<T, undefined>> {
    if (this.filling) return this.filling.then(() => this.next());
    if (this.index < this.ready.length) return Promise.resolve({ done: false, value: this.ready[this.index++] as T });
    this.filling = this.fill().finally(() => {
      this.filling = null;
    });
    return this.filling;
  }

  async return(): Promise<IteratorResult<T, undefined>> {
    if (!this.ended) {
      this.ended = true;
      this.ready = [];
      this.index = 0;
      await this.reader?.cancel().catch(() => undefined);
    }
    return DONE;
  }

  private async fill(): Promise<IteratorResult<T, undefined>> {
    for (;;) {
      if (this.index < this.ready.length) return { done: false, value: this.ready[this.index++] as T };
      if (this.failure) {
        const { error } = this.failure;
        this.failure = null;
        throw error;
      }
      if (this.ended) return DONE;
      this.ready = [];
      this.index = 0;
      await this.readPiece();
    }
  }

  private async readPiece(): Promise<void> {
    try {
      this.reader ??= (await this.open()).getReader();
      const piece = await this.reader.read();
      if (piece.done) {
        this.ended = true;
        this.splitter.push(this.decoder.decode(), this.ready);
        this.splitter.end(this.ready);
      } else {
        this.splitter.push(this.decoder.decode(piece.value, { stream: true }), this.ready);
      }
    } catch (error) {
      // The events before the failure still count; the failure follows them.
      const wasEnded = this.ended;
      this.ended = true;
      this.failure = { error };
      if (!wasEnded) await this.reader?.cancel().catch(() => undefined);
    }
  }
}

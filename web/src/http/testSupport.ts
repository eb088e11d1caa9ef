// Helpers for the client's unit tests: a fetch stand-in that honours the abort signal like the
// browser's, and reply bodies the test feeds piece by piece.
import { afterEach, beforeEach, vi } from 'vitest';

import { configureHttpClient, resetHttpClientSettings } from './settings';
import { resetTransportForTests } from './transport';

export interface FetchCall {
  url: string;
  init: RequestInit;
}

export interface PieceSource {
  stream: ReadableStream<Uint8Array>;
  push(piece: string | Uint8Array): void;
  close(): void;
  fail(error: unknown): void;
  cancelled: () => boolean;
}

export function pieceSource(): PieceSource {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  let cancelled = false;
  const stream = new ReadableStream<Uint8Array>({
    start(c) {
      controller = c;
    },
    cancel() {
      cancelled = true;
    },
  });
  const encoder = new TextEncoder();
  return {
    stream,
    push: (piece) => controller.enqueue(typeof piece === 'string' ? encoder.encode(piece) : piece),
    close: () => controller.close(),
    fail: (error) => controller.error(error),
    cancelled: () => cancelled,
  };
}

export function jsonReply(status: number, body: unknown, headers: Record<string, string> = {}): Response {
  return new Response(JSON.stringify(body), {
    status,
    headers: { 'Content-Type': 'application/json; charset=utf-8', ...headers },
  });
}

/** Stubs the global fetch; `reply` answers each call (or never, to wait for an abort). */
export function stubFetch(reply: (call: FetchCall) => Response | Promise<Response> | 'never' | Error) {
  const calls: FetchCall[] = [];
  const fetchMock = vi.fn((url: string, init: RequestInit = {}) => {
    const call = { url, init };
    calls.push(call);
    return new Promise<Response>((resolve, reject) => {
      const signal = init.signal;
      if (signal?.aborted) return reject(signal.reason);
      signal?.addEventListener('abort', () => reject(signal.reason), { once: true });
      const answer = reply(call);
      if (answer === 'never') return;
      if (answer instanceof Error) return reject(answer);
      void Promise.resolve(answer).then(resolve, reject);
    });
  });
  vi.stubGlobal('fetch', fetchMock);
  return calls;
}

export function headerPairs(call: FetchCall | undefined): Array<[string, string]> {
  return (call?.init.headers ?? []) as Array<[string, string]>;
}

/** Runs every test of the file in the desktop shell; each test stubs the bridge it needs. */
export function runInDesktopShell(): void {
  beforeEach(() => {
    resetTransportForTests();
    configureHttpClient({ getApiBaseUrl: () => 'https://api.example.com', isDesktopShell: () => true });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    resetHttpClientSettings();
    resetTransportForTests();
  });
}

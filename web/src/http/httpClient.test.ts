import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { isHttpError, type HttpError } from './HttpError';
import { httpClient, STREAM_TIMEOUT_MS } from './httpClient';
import { configureHttpClient, resetHttpClientSettings } from './settings';
import { setAcceptLanguageProvider, setAuthExpiredNotifier, setErrorNotifier } from './sinks';
import { headerPairs, jsonReply, pieceSource, stubFetch } from './testSupport';

async function failure(promise: Promise<unknown>): Promise<HttpError> {
  const error = await promise.then(
    () => null,
    (e: unknown) => e,
  );
  if (!isHttpError(error)) throw new Error(`expected an HttpError, got ${String(error)}`);
  return error;
}

async function collect<T>(items: AsyncIterable<T>): Promise<T[]> {
  const out: T[] = [];
  for await (const item of items) out.push(item);
  return out;
}

let toasts: HttpError[];
let sinkOrder: string[];

beforeEach(() => {
  toasts = [];
  sinkOrder = [];
  configureHttpClient({ getApiBaseUrl: () => 'https://api.example.com', isDesktopShell: () => false });
  setErrorNotifier(({ error }) => {
    sinkOrder.push(`toast:${error.errorCode ?? error.kind}`);
    toasts.push(error);
  });
  setAuthExpiredNotifier(({ error }) => sinkOrder.push(`session:${error.errorCode}`));
  setAcceptLanguageProvider(() => 'en');
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  resetHttpClientSettings();
  setErrorNotifier(null);
  setAuthExpiredNotifier(null);
  setAcceptLanguageProvider(null);
});

describe('headers', () => {
  it('keeps the caller headers first, then Accept, accept-language and Content-Type', async () => {
    const calls = stubFetch(() => jsonReply(200, { ok: true }));
    await httpClient.post('/api/v1/x', { headers: { 'X-One': '1', 'x-ai-auth-token': 't' }, body: { a: 1 } });
    expect(headerPairs(calls[0])).toEqual([
      ['X-One', '1'],
      ['x-ai-auth-token', 't'],
      ['Accept', 'application/json'],
      ['accept-language', 'en'],
      ['Content-Type', 'application/json'],
    ]);
    expect(calls[0]?.init.body).toBe('{"a":1}');
  });

  it.each([
    ['form data', () => new FormData()],
    ['url parameters', () => new URLSearchParams('a=1')],
    ['text', () => 'plain'],
    ['bytes', () => new Uint8Array([1, 2])],
  ])('sends %s as it is, without a content type', async (_name, makeBody) => {
    const calls = stubFetch(() => jsonReply(200, {}));
    const body = makeBody();
    await httpClient.post('/x', { body });
    expect(calls[0]?.init.body).toBe(body);
    expect(headerPairs(calls[0]).map(([n]) => n)).toEqual(['Accept', 'accept-language']);
  });

  it('respects headers the caller gave and skips an empty language', async () => {
    setAcceptLanguageProvider(() => '');
    const calls = stubFetch(() => jsonReply(200, {}));
    await httpClient.put('/x', { headers: { accept: 'text/plain', 'content-type': 'text/x' }, body: [1] });
    expect(headerPairs(calls[0])).toEqual([
      ['accept', 'text/plain'],
      ['content-type', 'text/x'],
    ]);
  });

  it('never sends the session headers to another origin', async () => {
    const calls = stubFetch(() => jsonReply(200, {}));
    const headers = { 'X-AI-Auth-Token': 'secret', 'x-workspace-uuid': 'ws', 'X-Other': 'kept' };
    await httpClient.get('https://elsewhere.example.net/file', { headers });
    await httpClient.get('/api/v1/current', { headers });
    expect(headerPairs(calls[0]).map(([n]) => n)).toEqual(['X-Other', 'Accept', 'accept-language']);
    expect(headerPairs(calls[1]).map(([n]) => n)).toContain('X-AI-Auth-Token');
  });
});

describe('replies', () => {
  it.each([
    ['application/json', '{"a":1}', 200, { a: 1 }],
    ['text/plain', 'hello', 200, 'hello'],
    ['application/json', '', 204, null],
  ])('%s reply with status %i', async (type, text, status, expected) => {
    stubFetch(() => new Response(status === 204 ? null : text, { status, headers: { 'Content-Type': type } }));
    await expect(httpClient.get('/x')).resolves.toEqual(expected);
  });

  it('gives the reply itself for "raw" and query parameters in the URL', async () => {
    const calls = stubFetch(() => jsonReply(200, {}));
    const reply = await httpClient.raw<Response>('/x', { responseType: 'raw', method: 'delete', query: { a: 'b' } });
    expect(reply).toBeInstanceOf(Response);
    expect(calls[0]?.url).toBe('https://api.example.com/x?a=b');
    expect(calls[0]?.init.method).toBe('DELETE');
  });
});

describe('failures', () => {
  it.each([
    [
      '500 with a backend message',
      () => jsonReply(500, { message: 'db down', traceId: 'tr' }, { 'Retry-After': '1.2' }),
      { kind: 'http', message: 'db down', translationKey: null, status: 500, traceId: 'tr', retryAfterSeconds: 2 },
    ],
    [
      '502 with text',
      () => new Response('bad gateway', { status: 502, headers: { 'X-Trace-Id': 'h' } }),
      { kind: 'http', message: '请求失败: 502', translationKey: 'httpError.requestFailedWithStatus', data: 'bad gateway', traceId: 'h' },
    ],
    ['404 without error code', () => jsonReply(404, { code: 404 }), { kind: 'notFound', message: '请求失败: 404' }],
    ['403', () => jsonReply(403, {}), { kind: 'permission' }],
    ['unreachable', () => new TypeError('Failed to fetch'), { kind: 'network', message: '网络请求失败', translationKey: 'httpError.network' }],
    [
      'unparsable JSON',
      () => new Response('{oops', { status: 200, headers: { 'Content-Type': 'application/json' } }),
      { kind: 'network', message: '网络请求失败' },
    ],
  ])('%s', async (_name, reply, expected) => {
    stubFetch(reply);
    const error = await failure(httpClient.get('/x'));
    expect(error).toMatchObject({ ...expected, method: 'GET', url: 'https://api.example.com/x' });
    expect(toasts).toEqual([error]);
  });

  it('times out after 120 s and toasts', async () => {
    vi.useFakeTimers();
    stubFetch(() => 'never');
    const pending = failure(httpClient.get('/x'));
    await vi.advanceTimersByTimeAsync(119_999);
    expect(toasts).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(await pending).toMatchObject({ kind: 'timeout', message: '请求超时', translationKey: 'httpError.timeout' });
    expect(toasts).toHaveLength(1);
  });

  it('times out while the body is still being read', async () => {
    vi.useFakeTimers();
    const body = pieceSource();
    stubFetch(() => new Response(body.stream, { headers: { 'Content-Type': 'application/json' } }));
    const pending = failure(httpClient.get('/x', { timeoutMs: 1000, showErrorToast: false }));
    await vi.advanceTimersByTimeAsync(1000);
    body.fail(new DOMException('aborted', 'AbortError'));
    expect(await pending).toMatchObject({ kind: 'timeout', notify: false });
    expect(toasts).toEqual([]);
  });

  it.each([
    ['before the request', true],
    ['while waiting', false],
  ])('a caller abort %s is cancelled and never toasts', async (_name, early) => {
    stubFetch(() => 'never');
    const controller = new AbortController();
    if (early) controller.abort();
    const pending = failure(httpClient.get('/x', { signal: controller.signal, showErrorToast: true }));
    controller.abort();
    expect(await pending).toMatchObject({ kind: 'cancelled', message: '请求被取消', translationKey: 'httpError.cancelled', notify: false });
    expect(toasts).toEqual([]);
  });

  it.each([
    ['expired_auth_token', ['session:expired_auth_token', 'toast:expired_auth_token']],
    ['invalid_auth_token', ['session:invalid_auth_token', 'toast:invalid_auth_token']],
    ['missing_auth_token', ['session:missing_auth_token', 'toast:missing_auth_token']],
    ['not_a_member', ['toast:not_a_member']],
  ])('401 with %s reaches the sinks in order %j', async (errorCode, order) => {
    stubFetch(() => jsonReply(401, { code: 401, errorCode, message: 'no' }));
    const error = await failure(httpClient.get('/x'));
    expect(error.kind).toBe('auth');
    expect(sinkOrder).toEqual(order);
  });

  it('keeps going when a sink throws', async () => {
    setAuthExpiredNotifier(() => {
      throw new Error('sink');
    });
    stubFetch(() => jsonReply(401, { code: 401, errorCode: 'expired_auth_token' }));
    expect((await failure(httpClient.get('/x'))).kind).toBe('auth');
    expect(toasts).toHaveLength(1);
  });

  it('does not toast a suppressed error code', async () => {
    stubFetch(() => jsonReply(409, { errorCode: 'conflict' }));
    await failure(httpClient.get('/x', { suppressErrorToastCodes: ['conflict'] }));
    expect(toasts).toEqual([]);
  });
});

describe('streams', () => {
  it('decodes multi-byte characters and JSON lines split across pieces; the last line needs no newline', async () => {
    const body = pieceSource();
    stubFetch(() => new Response(body.stream));
    const encoded = new TextEncoder().encode('{"t":"你好"}\n\n  {"n":1}  \n{"last":true}');
    const lines = collect(httpClient.streamJsonLines('/s'));
    for (const cut of [[0, 7], [7, 9], [9, 20], [20, encoded.length]] as const) {
      body.push(encoded.slice(cut[0], cut[1]));
      await Promise.resolve();
    }
    body.close();
    expect(await lines).toEqual([{ t: '你好' }, { n: 1 }, { last: true }]);
  });

  it('streamText keeps its decoder across pieces', async () => {
    const body = pieceSource();
    stubFetch(() => new Response(body.stream));
    const bytes = new TextEncoder().encode('aé你');
    const texts = collect(httpClient.streamText('/s'));
    body.push(bytes.slice(0, 2));
    body.push(bytes.slice(2, 4));
    body.push(bytes.slice(4));
    body.close();
    expect((await texts).join('')).toBe('aé你');
  });

  it('ends with a plain error on a line that is not JSON and cancels the body', async () => {
    const body = pieceSource();
    stubFetch(() => new Response(body.stream));
    body.push('{"ok":1}\nnot json\n');
    const seen: unknown[] = [];
    const run = (async () => {
      for await (const line of httpClient.streamJsonLines('/s')) seen.push(line);
    })();
    await expect(run).rejects.toBeInstanceOf(SyntaxError);
    expect(seen).toEqual([{ ok: 1 }]);
    expect(body.cancelled()).toBe(true);
  });

  it('cancels the body when the reader stops early', async () => {
    const body = pieceSource();
    stubFetch(() => new Response(body.stream));
    body.push('{"a":1}\n{"a":2}\n');
    for await (const line of httpClient.streamJsonLines('/s')) {
      expect(line).toEqual({ a: 1 });
      break;
    }
    expect(body.cancelled()).toBe(true);
  });

  it('a piece every 100 s never times out; 300 s of silence does', async () => {
    vi.useFakeTimers();
    const body = pieceSource();
    stubFetch(() => new Response(body.stream));
    const seen: unknown[] = [];
    const run = (async () => {
      for await (const line of httpClient.streamJsonLines('/s', { timeoutMs: STREAM_TIMEOUT_MS })) seen.push(line);
    })();
    const outcome = run.then(
      () => 'ended',
      (e: unknown) => e,
    );
    for (let i = 0; i < 10; i += 1) {
      await vi.advanceTimersByTimeAsync(100_000);
      body.push(`{"i":${i}}\n`);
    }
    await vi.advanceTimersByTimeAsync(299_999);
    expect(seen).toHaveLength(10);
    await vi.advanceTimersByTimeAsync(1);
    const error = await outcome;
    expect(error).toMatchObject({ kind: 'timeout', translationKey: 'httpError.timeout', notify: false });
    expect(body.cancelled()).toBe(true);
    expect(toasts).toEqual([]);
  });

  it('an abort by the caller ends the stream as cancelled', async () => {
    const body = pieceSource();
    stubFetch(() => new Response(body.stream));
    const controller = new AbortController();
    const stream = await httpClient.stream('/s', { signal: controller.signal, showErrorToast: true });
    const reader = stream.getReader();
    body.push('a');
    expect((await reader.read()).value).toEqual(new TextEncoder().encode('a'));
    const next = reader.read();
    controller.abort();
    expect(await failure(next)).toMatchObject({ kind: 'cancelled' });
    expect(body.cancelled()).toBe(true);
    expect(toasts).toEqual([]);
  });

  it.each([
    ['no body', () => new Response(null, { status: 200 }), { kind: 'stream', message: '响应流不可用', translationKey: 'httpError.streamUnavailable' }],
    ['a non-2xx reply', () => jsonReply(429, { errorCode: 'too_many' }, { 'Retry-After': '5' }), { kind: 'business', retryAfterSeconds: 5 }],
  ])('fails on %s without a toast', async (_name, reply, expected) => {
    stubFetch(reply);
    expect(await failure(httpClient.stream('/s'))).toMatchObject(expected);
    expect(toasts).toEqual([]);
  });

  it('fails a broken body with the read failure, once, and toasts when asked', async () => {
    const body = pieceSource();
    stubFetch(() => new Response(body.stream));
    const stream = await httpClient.stream('/s', { showErrorToast: true });
    body.fail(new Error('connection reset'));
    const reader = stream.getReader();
    expect(await failure(reader.read())).toMatchObject({ kind: 'stream', message: '读取响应流失败', translationKey: 'httpError.streamReadFailed' });
    expect(toasts).toHaveLength(1);
  });
});

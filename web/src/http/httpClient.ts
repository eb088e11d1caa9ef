// The one HTTP client of the web UI: URL and headers, time-outs, reply reading, and every
// failure as an HttpError handed to the global sinks before it is thrown.
import { createRequestAbort, type RequestAbort } from './abort';
import type { HttpError, HttpErrorTranslationKey } from './HttpError';
import { JsonLinesReader, type JsonLinesStream } from './jsonLinesStream';
import { makeHttpError } from './makeHttpError';
import { prepareRequest, type HeadersInput } from './requestBody';
import { httpClientSettings } from './settings';
import { currentAcceptLanguage, notifyHttpError } from './sinks';
import { readyTransport, resolveTransport } from './transport';
import type { UploadProgressListener } from './uploadProgress';
import { buildRequestUrl, isApiOrigin, type QueryParams } from './url';

export const REQUEST_TIMEOUT_MS = 120_000;
/** Idle time-out of the JSON Lines streams (chat, user events, assistant). */
export const STREAM_TIMEOUT_MS = 300_000;

export type ResponseType = 'json' | 'text' | 'blob' | 'raw';

export interface HttpRequestOptions {
  method?: string;
  query?: QueryParams;
  body?: unknown;
  headers?: HeadersInput;
  responseType?: ResponseType;
  timeoutMs?: number;
  signal?: AbortSignal;
  credentials?: RequestCredentials;
  /** False silences the error toast (streams are silent unless this is true). */
  showErrorToast?: boolean;
  /** Backend error codes that do not toast. */
  suppressErrorToastCodes?: readonly string[];
  /** How much of the body has gone out (the desktop shell reports it piece by piece, a browser at the end). */
  onUploadProgress?: UploadProgressListener;
}

export type HttpMethodOptions = Omit<HttpRequestOptions, 'method' | 'responseType'>;

const TEXT = {
  cancelled: '请求被取消',
  timeout: '请求超时',
  streamTimeout: '流式响应超时',
  network: '网络请求失败',
  status: '请求失败: ',
  streamUnavailable: '响应流不可用',
  streamReadFailed: '读取响应流失败',
} as const;

interface Exchange {
  method: string;
  url: string;
  abort: RequestAbort;
  options: HttpRequestOptions;
}

function fail(exchange: Exchange, message: string, key: HttpErrorTranslationKey, extra: { reply?: Response; body?: unknown; cause?: unknown } = {}): HttpError {
  const error = makeHttpError({
    message,
    translationKey: key,
    method: exchange.method,
    url: exchange.url,
    reply: extra.reply ?? null,
    body: extra.body,
    cause: extra.cause,
    showErrorToast: exchange.options.showErrorToast,
    suppressErrorToastCodes: exchange.options.suppressErrorToastCodes,
  });
  notifyHttpError(error);
  return error;
}

/** A failure before the reply or while reading it: the request's own signal says which. */
function failTransport(exchange: Exchange, cause: unknown, otherwise: 'network' | 'streamReadFailed'): HttpError {
  const aborted = exchange.abort.cause();
  if (aborted === 'timeout') return fail(exchange, TEXT.timeout, 'httpError.timeout', { cause });
  if (aborted === 'cancelled') return fail(exchange, TEXT.cancelled, 'httpError.cancelled', { cause });
  return otherwise === 'network'
    ? fail(exchange, TEXT.network, 'httpError.network', { cause })
    : fail(exchange, TEXT.streamReadFailed, 'httpError.streamReadFailed', { cause });
}

async function readErrorBody(response: Response): Promise<unknown> {
  try {
    const text = await response.text();
    if (text === '') return undefined;
    try {
      return JSON.parse(text) as unknown;
    } catch {
      return text;
    }
  } catch {
    return undefined;
  }
}

async function readBody(response: Response, responseType: ResponseType): Promise<unknown> {
  switch (responseType) {
    case 'raw':
      return response;
    case 'blob':
      return response.blob();
    case 'text':
      return response.text();
    default: {
      if (response.status === 204) return null;
      const text = await response.text();
      const type = response.headers.get('Content-Type') ?? '';
      return type.includes('application/json') ? (JSON.parse(text) as unknown) : text;
    }
  }
}

/** The full URL a request for this path and query goes to. */
export function resolveRequestUrl(path: string, query?: QueryParams): string {
  return buildRequestUrl(path, httpClientSettings().getApiBaseUrl(), query);
}

function openExchange(path: string, options: HttpRequestOptions, timeoutMs: number, timeoutText: string): Exchange {
  const url = resolveRequestUrl(path, options.query);
  return {
    method: (options.method ?? 'GET').toUpperCase(),
    url,
    abort: createRequestAbort(options.signal, timeoutMs, timeoutText),
    options,
  };
}

async function startExchange(exchange: Exchange): Promise<Response> {
  const apiBaseUrl = httpClientSettings().getApiBaseUrl();
  const prepared = prepareRequest(
    exchange.options.headers,
    exchange.options.body,
    currentAcceptLanguage(),
    isApiOrigin(exchange.url, apiBaseUrl),
  );
  // A plain error (facility unavailable) is not an HttpError: it reaches the caller as it is.
  const transport = readyTransport() ?? (await resolveTransport());
  let response: Response;
  try {
    if (exchange.abort.signal.aborted) throw exchange.abort.signal.reason;
    response = await transport({
      method: exchange.method,
      url: exchange.url,
      headers: prepared.headers,
      body: prepared.body,
      signal: exchange.abort.signal,
      ...(exchange.options.credentials ? { credentials: exchange.options.credentials } : {}),
      ...(exchange.options.onUploadProgress ? { onUploadProgress: exchange.options.onUploadProgress } : {}),
    });
  } catch (cause) {
    throw failTransport(exchange, cause, 'network');
  }
  if (response.status < 200 || response.status > 299) {
    const body = await readErrorBody(response);
    throw fail(exchange, `${TEXT.status}${response.status}`, 'httpError.requestFailedWithStatus', { reply: response, body });
  }
  return response;
}

/** One request with the caller's method and response type. */
export async function sendHttpRequest<T = unknown>(path: string, options: HttpRequestOptions = {}): Promise<T> {
  const exchange = openExchange(path, options, options.timeoutMs ?? REQUEST_TIMEOUT_MS, TEXT.timeout);
  exchange.abort.arm();
  try {
    const response = await startExchange(exchange);
    try {
      return (await readBody(response, options.responseType ?? 'json')) as T;
    } catch (cause) {
      throw failTransport(exchange, cause, 'network');
    }
  } finally {
    exchange.abort.dispose();
  }
}

/** The reply body as bytes, with an idle time-out re-armed by the headers and every piece. */
export async function stream(path: string, options: HttpRequestOptions = {}): Promise<ReadableStream<Uint8Array>> {
  const streamOptions = { ...options, showErrorToast: options.showErrorToast === true };
  const exchange = openExchange(path, streamOptions, options.timeoutMs ?? REQUEST_TIMEOUT_MS, TEXT.streamTimeout);
  const { abort } = exchange;
  abort.arm();
  let response: Response;
  try {
    response = await startExchange(exchange);
  } catch (error) {
    abort.dispose();
    throw error;
  }
  if (!response.body) {
    abort.dispose();
    throw fail(exchange, TEXT.streamUnavailable, 'httpError.streamUnavailable', { reply: response });
  }
  abort.arm();
  const reader = response.body.getReader();
  let settled = false;
  let output: ReadableStreamDefaultController<Uint8Array> | null = null;
  const finish = () => {
    settled = true;
    abort.dispose();
    abort.signal.removeEventListener('abort', onAbort);
  };
  // A time-out or the caller's abort ends the stream at once, whatever the transport does
  // with its pending read; the body underneath is cancelled.
  function onAbort() {
    if (settled) return;
    const error = failTransport(exchange, abort.signal.reason, 'streamReadFailed');
    finish();
    void reader.cancel(abort.signal.reason).catch(() => undefined);
    output?.error(error);
  }
  abort.signal.addEventListener('abort', onAbort, { once: true });

  return new ReadableStream<Uint8Array>({
    start(controller) {
      output = controller;
    },
    async pull(controller) {
      try {
        const piece = await reader.read();
        if (settled) return;
        if (piece.done) {
          finish();
          controller.close();
          return;
        }
        abort.arm();
        controller.enqueue(piece.value);
      } catch (cause) {
        if (settled) return;
        const error = failTransport(exchange, cause, 'streamReadFailed');
        finish();
        void reader.cancel(cause).catch(() => undefined);
        controller.error(error);
      }
    },
    cancel(reason) {
      finish();
      return reader.cancel(reason).catch(() => undefined);
    },
  });
}

/** `stream` decoded as UTF-8 text; the decoder is kept across pieces. */
export async function* streamText(path: string, options: HttpRequestOptions = {}): AsyncGenerator<string, void, undefined> {
  const reader = (await stream(path, options)).getReader();
  const decoder = new TextDecoder('utf-8');
  let done = false;
  try {
    for (;;) {
      const piece = await reader.read();
      if (piece.done) {
        done = true;
        const tail = decoder.decode();
        if (tail !== '') yield tail;
        return;
      }
      const text = decoder.decode(piece.value, { stream: true });
      if (text !== '') yield text;
    }
  } finally {
    if (!done) await reader.cancel().catch(() => undefined);
  }
}

/** `streamText` split into JSON Lines, each parsed and handed out; the last line may lack "\n". */
export function streamJsonLines<T = unknown>(path: string, options: HttpRequestOptions = {}): JsonLinesStream<T> {
  return new JsonLinesReader<T>(() => stream(path, options));
}

const withMethod =
  (method: string) =>
  <T = unknown>(path: string, options: HttpMethodOptions = {}): Promise<T> =>
    sendHttpRequest<T>(path, { ...options, method, responseType: 'json' });

export const httpClient = {
  get: withMethod('GET'),
  post: withMethod('POST'),
  put: withMethod('PUT'),
  patch: withMethod('PATCH'),
  delete: withMethod('DELETE'),
  raw: sendHttpRequest,
  stream,
  streamText,
  streamJsonLines,
};

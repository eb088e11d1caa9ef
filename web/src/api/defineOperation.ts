// Each backend operation is one typed function built here from its operation id (if any),
// method and path template. Views call these functions and never build URLs by hand.
import type { z } from 'zod';

import {
  httpClient,
  sendHttpRequest,
  STREAM_TIMEOUT_MS,
  type HeadersInput,
  type JsonLinesStream,
  type QueryParams,
} from '../http';
import { dispatchApiOperation, dispatchApiStream, type ApiOperationArgs } from './dispatcher';
import {
  envelopeHeaders,
  headersToRecord,
  requestEnvelope,
  requestOptionalEnvelope,
  streamEnvelopeJsonLines,
  type EnvelopeOptions,
} from './envelope';
import { fillPathTemplate, type PathParamNames, type PathParams } from './pathTemplate';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** The envelope options plus what a single call may add. */
export interface CallOptions extends EnvelopeOptions {
  headers?: HeadersInput;
  /** Query parameters of a request that also sends a body. */
  query?: QueryParams;
}

/** Path parameters first (when the path has any), then the query or body, then the options. */
export type OperationArgs<P extends string> = [PathParamNames<P>] extends [never]
  ? [input?: unknown, options?: CallOptions]
  : [params: PathParams<P>, input?: unknown, options?: CallOptions];

export interface OperationSpec<P extends string> {
  /** Null for operations that always reach the real backend. */
  id: string | null;
  method: HttpMethod;
  path: P;
}

export interface OperationInfo<P extends string> {
  operationId: string | null;
  method: HttpMethod;
  path: P;
}

interface Call {
  url: string;
  args: ApiOperationArgs;
  query: QueryParams | undefined;
  body: unknown;
  options: CallOptions;
}

function sendsQuery(method: HttpMethod): boolean {
  return method === 'GET' || method === 'DELETE';
}

function readCall<P extends string>(spec: OperationSpec<P>, raw: unknown[]): Call {
  const hasParams = /\{[^}]+\}/.test(spec.path);
  const params = (hasParams ? raw[0] : {}) as Record<string, string | number>;
  const input = hasParams ? raw[1] : raw[0];
  const options = ((hasParams ? raw[2] : raw[1]) ?? {}) as CallOptions;
  const url = fillPathTemplate(spec.path, params);
  const query = sendsQuery(spec.method) ? (input as QueryParams | undefined) : options.query;
  const body = sendsQuery(spec.method) ? undefined : input;
  return {
    url,
    query,
    body,
    options,
    args: {
      pathParams: params,
      ...(query ? { query: query as Record<string, unknown> } : {}),
      ...(body !== undefined ? { body } : {}),
      envelopeOptions: options,
    },
  };
}

function info<P extends string>(spec: OperationSpec<P>): OperationInfo<P> {
  return { operationId: spec.id, method: spec.method, path: spec.path };
}

function parsed<T>(schema: z.ZodType<T> | undefined, value: unknown): T {
  return schema ? schema.parse(value) : (value as T);
}

/**
 * An operation that answers with the reply envelope; resolves with its `content`, checked by
 * the operation's reply schema where there is one (the mock backend's answers included).
 */
export function defineOperation<const P extends string, T = unknown>(
  spec: OperationSpec<P> & { content?: z.ZodType<T>; optionalEnvelope?: boolean },
) {
  const call = async (...raw: OperationArgs<P>): Promise<T> => {
    const c = readCall(spec, raw);
    const real = () => {
      const request = { method: spec.method, query: c.query, body: c.body, headers: c.options.headers };
      const send = spec.optionalEnvelope ? requestOptionalEnvelope : requestEnvelope;
      return send(c.url, request, c.options);
    };
    const reply = spec.id === null ? await real() : await dispatchApiOperation<unknown>(spec.id, c.args, real);
    return parsed(spec.content, reply);
  };
  return Object.assign(call, info(spec));
}

/** A JSON Lines stream; each line is one event object. */
export function defineJsonLinesOperation<const P extends string, T = unknown>(spec: OperationSpec<P>) {
  const call = (...raw: OperationArgs<P>): JsonLinesStream<T> => {
    const c = readCall(spec, raw);
    const real = () =>
      streamEnvelopeJsonLines<T>(c.url, { method: spec.method, query: c.query, body: c.body, headers: c.options.headers }, c.options);
    return spec.id === null ? real() : dispatchApiStream<T>(spec.id, c.args, real);
  };
  return Object.assign(call, info(spec));
}

/** A file reply (a download): resolves with its bytes as a Blob. Always real. */
export function defineFileOperation<const P extends string>(spec: OperationSpec<P> & { id: null }) {
  const call = (...raw: OperationArgs<P>): Promise<Blob> => {
    const c = readCall(spec, raw);
    return sendHttpRequest<Blob>(c.url, {
      method: spec.method,
      query: c.query,
      body: c.body,
      responseType: 'blob',
      credentials: c.options.credentials ?? 'include',
      headers: envelopeHeaders(c.options, c.options.headers),
      signal: c.options.signal,
      timeoutMs: c.options.timeoutMs,
      showErrorToast: c.options.showErrorToast,
      suppressErrorToastCodes: c.options.suppressErrorToastCodes,
    });
  };
  return Object.assign(call, info(spec));
}

/** A raw byte stream (server-sent events), read by its caller. Always real. */
export function defineByteStreamOperation<const P extends string>(spec: OperationSpec<P> & { id: null }) {
  const call = (...raw: OperationArgs<P>): Promise<ReadableStream<Uint8Array>> => {
    const c = readCall(spec, raw);
    return httpClient.stream(c.url, {
      method: spec.method,
      query: c.query,
      body: c.body,
      credentials: c.options.credentials ?? 'include',
      headers: envelopeHeaders(c.options, { Accept: 'text/event-stream', ...headersToRecord(c.options.headers) }),
      signal: c.options.signal,
      timeoutMs: c.options.timeoutMs ?? STREAM_TIMEOUT_MS,
      showErrorToast: c.options.showErrorToast,
    });
  };
  return Object.assign(call, info(spec));
}

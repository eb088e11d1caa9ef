// The backend's reply envelope: session headers on the way out, the envelope checked on the
// way back, and callers receive `content`.
import '../http/schemaPolicy';
import { z } from 'zod';

import {
  httpClient,
  makeHttpError,
  notifyHttpError,
  resolveRequestUrl,
  sendHttpRequest,
  STREAM_TIMEOUT_MS,
  type HeadersInput,
  type HttpRequestOptions,
  type JsonLinesStream,
} from '../http';
import { looseRecord } from './replies/records';

export interface EnvelopeOptions {
  /** Overrides the session's token. */
  authToken?: string | null;
  /** Overrides the session's current workspace. */
  workspaceUuid?: string | null;
  /** False for services that keep their own session (cookies): no token or workspace header at all. */
  sessionHeaders?: boolean;
  showErrorToast?: boolean;
  suppressErrorToastCodes?: readonly string[];
  credentials?: RequestCredentials;
  signal?: AbortSignal;
  timeoutMs?: number;
}

export type EnvelopeRequestOptions = Omit<HttpRequestOptions, 'responseType'>;

export const apiEnvelopeSchema = z.object({
  success: z.boolean(),
  code: z.number(),
  message: z.string(),
  content: z.unknown(),
  errorCode: z.string(),
  traceId: z.string(),
});
export type ApiEnvelope<T = unknown> = Omit<z.infer<typeof apiEnvelopeSchema>, 'content'> & { content: T };

export const pageInfoSchema = z.object({
  count: z.number(),
  pageIndex: z.number(),
  pageSize: z.number(),
  totalCount: z.number(),
});
export type PageInfo = z.infer<typeof pageInfoSchema>;

/** The `content` of a list reply: {data, pageInfo}. */
export function pageReplySchema<Row extends z.ZodType>(row: Row) {
  return z.object({ data: z.array(row), pageInfo: pageInfoSchema });
}

/** A succeeded envelope: an object whose `success` is true and whose `code` is below 400. */
const succeededEnvelopeSchema = looseRecord({
  success: z.literal(true),
  code: z.unknown().refine((code) => !(typeof code === 'number' && code >= 400), 'failed code'),
  content: z.unknown().optional(),
});

const failedEnvelopeFieldsSchema = looseRecord({}).catch({});

type TextProvider = () => string | null | undefined;
let tokenProvider: TextProvider | null = null;
let workspaceProvider: TextProvider | null = null;

/** Set once at boot to read the session store's token. */
export function setEnvelopeTokenProvider(provider: TextProvider | null): void {
  tokenProvider = provider;
}

/** Set once at boot to read the session store's current workspace. */
export function setEnvelopeWorkspaceProvider(provider: TextProvider | null): void {
  workspaceProvider = provider;
}

function present(value: string | null | undefined): value is string {
  return typeof value === 'string' && value !== '';
}

function readProvider(provider: TextProvider | null): string | null {
  try {
    return provider?.() ?? null;
  } catch {
    return null;
  }
}

/** Any header form as a plain record (names lower-cased). */
export function headersToRecord(headers: HeadersInput | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  if (headers) new Headers(headers as HeadersInit).forEach((value, name) => (out[name] = value));
  return out;
}

/** A copy of the headers plus the session's token and workspace, each only when known. */
export function envelopeHeaders(options: EnvelopeOptions = {}, headers?: HeadersInput): Record<string, string> {
  const out = headersToRecord(headers);
  if (options.sessionHeaders === false) return out;
  const token = present(options.authToken) ? options.authToken : readProvider(tokenProvider);
  const workspace = present(options.workspaceUuid) ? options.workspaceUuid : readProvider(workspaceProvider);
  if (present(token)) out['x-ai-auth-token'] = token;
  if (present(workspace)) out['x-workspace-uuid'] = workspace;
  return out;
}

function toastOptions(request: EnvelopeRequestOptions, envelope: EnvelopeOptions) {
  const suppress = [...(request.suppressErrorToastCodes ?? []), ...(envelope.suppressErrorToastCodes ?? [])];
  return {
    showErrorToast: request.showErrorToast ?? envelope.showErrorToast,
    suppressErrorToastCodes: suppress,
  };
}

async function sendEnvelopeRequest(path: string, request: EnvelopeRequestOptions, envelope: EnvelopeOptions) {
  const toast = toastOptions(request, envelope);
  const reply = await sendHttpRequest<unknown>(path, {
    ...request,
    ...toast,
    responseType: 'json',
    credentials: request.credentials ?? envelope.credentials ?? 'include',
    signal: request.signal ?? envelope.signal,
    timeoutMs: request.timeoutMs ?? envelope.timeoutMs,
    headers: envelopeHeaders(envelope, request.headers),
  });
  return { reply, toast, method: (request.method ?? 'GET').toUpperCase(), url: resolveRequestUrl(path, request.query) };
}

function envelopeFailure(reply: unknown, url: string, method: string, toast: ReturnType<typeof toastOptions>) {
  const error = makeHttpError({
    message: 'Vorn API 请求失败',
    translationKey: 'httpError.business',
    method,
    url,
    body: failedEnvelopeFieldsSchema.parse(reply),
    ...toast,
  });
  notifyHttpError(error);
  return error;
}

/** One backend request; resolves with the envelope's `content`. */
export async function requestEnvelope<T = unknown>(
  path: string,
  request: EnvelopeRequestOptions = {},
  envelope: EnvelopeOptions = {},
): Promise<T> {
  const { reply, toast, method, url } = await sendEnvelopeRequest(path, request, envelope);
  const parsed = succeededEnvelopeSchema.safeParse(reply);
  if (!parsed.success) throw envelopeFailure(reply, url, method, toast);
  return (parsed.data.content ?? null) as T;
}

const strictEnvelopeSchema = z.object({
  code: z.number(),
  errorCode: z.string(),
  message: z.string(),
  traceId: z.string(),
  success: z.boolean(),
  content: z.unknown(),
});

/** For endpoints whose reply may or may not be an envelope: anything else is returned as it is. */
export async function requestOptionalEnvelope<T = unknown>(
  path: string,
  request: EnvelopeRequestOptions = {},
  envelope: EnvelopeOptions = {},
): Promise<T> {
  const { reply, toast, method, url } = await sendEnvelopeRequest(path, request, envelope);
  const isEnvelope =
    strictEnvelopeSchema.safeParse(reply).success && Object.prototype.hasOwnProperty.call(reply, 'content');
  if (!isEnvelope) return reply as T;
  const parsed = succeededEnvelopeSchema.safeParse(reply);
  if (!parsed.success) throw envelopeFailure(reply, url, method, toast);
  return (parsed.data.content ?? null) as T;
}

/** A JSON Lines stream with the envelope headers; each line is one event, not an envelope. */
export function streamEnvelopeJsonLines<T = unknown>(
  path: string,
  request: EnvelopeRequestOptions = {},
  envelope: EnvelopeOptions = {},
): JsonLinesStream<T> {
  return httpClient.streamJsonLines<T>(path, {
    ...request,
    ...toastOptions(request, envelope),
    credentials: request.credentials ?? envelope.credentials ?? 'include',
    signal: request.signal ?? envelope.signal,
    timeoutMs: request.timeoutMs ?? envelope.timeoutMs ?? STREAM_TIMEOUT_MS,
    headers: envelopeHeaders(envelope, request.headers),
  });
}

// Operations named by id either reach the backend or, in mock mode, the in-page fake backend.
// Only operations with a registered handler can be mocked; everything else is always real.
import { appConfig } from '../config';
import { isHttpError, makeHttpError, notifyHttpError, type JsonLinesStream } from '../http';
import type { EnvelopeOptions } from './envelope';

export type ApiOperationMode = 'mock' | 'real' | 'inherit';

/** What a mock handler receives: the call as the request function got it. */
export interface ApiOperationArgs {
  pathParams: Record<string, string | number>;
  query?: Record<string, unknown>;
  body?: unknown;
  envelopeOptions: EnvelopeOptions;
}

export type ApiMockHandler = (args: ApiOperationArgs) => unknown;

const handlers = new Map<string, ApiMockHandler>();
/**
 * Handlers known by id whose code loads on first use. Their ids count as registered from the
 * start, so a call made before the code has arrived waits for it instead of going to the network.
 */
const lazySources = new Map<string, () => Promise<void>>();
const modes = new Map<string, ApiOperationMode>();
/**
 * Modes that calls in flight impose on an operation, newest last. Overlapping calls each add and
 * remove their own entry, so the mode set outside them survives in any order of completion.
 */
const overrides = new Map<string, { mode: ApiOperationMode }[]>();
const configuredMockSwitch = () => appConfig.apiMockEnabled;
let mockSwitch: () => boolean = configuredMockSwitch;

/** Replaces the global mock switch (the configuration's `apiMockEnabled`). */
export function configureApiMockSwitch(isEnabled: () => boolean): void {
  mockSwitch = isEnabled;
}

export function isApiMockEnabled(): boolean {
  try {
    return mockSwitch();
  } catch {
    return false;
  }
}

/**
 * How the built-in handlers arrive. Nothing of them loads until a call wants a mock answer (the
 * global switch on, or an operation set to mode "mock"); such a call waits for them first.
 */
let mockInstaller: (() => Promise<void>) | null = null;
let installation: Promise<void> | null = null;

export function setApiMockInstaller(install: (() => Promise<void>) | null): void {
  mockInstaller = install;
  installation = null;
}

/** Installs the built-in handlers once; a failed attempt is tried again by the next call. */
export function installApiMockHandlers(): Promise<void> {
  if (!mockInstaller) return Promise.resolve();
  installation ??= mockInstaller().catch((error: unknown) => {
    installation = null;
    throw error;
  });
  return installation;
}

function wantsMock(operationId: string): boolean {
  const mode = getApiOperationMode(operationId);
  return mode === 'mock' || (mode === 'inherit' && isApiMockEnabled());
}

export function registerApiMocks(map: Record<string, ApiMockHandler>): void {
  for (const [operationId, handler] of Object.entries(map)) handlers.set(operationId, handler);
}

/**
 * Announces handlers for `operationIds` whose code `load` fetches once, when one of them is first
 * needed (or when `preloadApiMocks` runs). Handlers registered directly keep precedence.
 */
export function registerLazyApiMocks(operationIds: readonly string[], load: () => Promise<Record<string, ApiMockHandler>>): void {
  let loading: Promise<void> | null = null;
  const source = () => {
    loading ??= load().then(
      (map) => {
        for (const [id, handler] of Object.entries(map)) if (!handlers.has(id)) handlers.set(id, handler);
        for (const id of operationIds) if (lazySources.get(id) === source) lazySources.delete(id);
      },
      (error: unknown) => {
        loading = null;
        throw error;
      },
    );
    return loading;
  };
  for (const id of operationIds) if (!handlers.has(id)) lazySources.set(id, source);
}

/** Loads every announced handler now, so that later calls find them in place. */
export async function preloadApiMocks(): Promise<void> {
  await Promise.all([...new Set(lazySources.values())].map((source) => source()));
}

export function hasApiMock(operationId: string): boolean {
  return handlers.has(operationId) || lazySources.has(operationId);
}

export function setApiOperationMode(operationId: string, mode: ApiOperationMode): void {
  if (mode === 'inherit') modes.delete(operationId);
  else modes.set(operationId, mode);
  // Fetched at once, so that readers of `resolvesToMock` soon see the handler in place.
  if (mode === 'mock') installApiMockHandlers().catch(() => undefined);
}

export function clearApiOperationMode(operationId: string): void {
  modes.delete(operationId);
}

export function getApiOperationMode(operationId: string): ApiOperationMode {
  const active = overrides.get(operationId);
  const override = active?.[active.length - 1];
  if (override) return override.mode;
  return modes.get(operationId) ?? 'inherit';
}

/** Whether a call of this operation would be answered by its mock handler now. */
export function resolvesToMock(operationId: string): boolean {
  if (!hasApiMock(operationId)) return false;
  const mode = getApiOperationMode(operationId);
  return mode === 'mock' || (mode === 'inherit' && isApiMockEnabled());
}

async function handlerFor(operationId: string): Promise<ApiMockHandler> {
  await lazySources.get(operationId)?.();
  const handler = handlers.get(operationId);
  if (!handler) throw new Error(`No mock handler for ${operationId}`);
  return handler;
}

/** What a mock handler throws to answer like a failed envelope: its code, error code and message. */
export class ApiMockFailure extends Error {
  constructor(
    readonly code: number,
    readonly errorCode: string,
    message: string,
  ) {
    super(message);
    this.name = 'ApiMockFailure';
  }
}

/** A handler that fails fails the call the way a failed backend reply does: an `HttpError` with its toast. */
function mockFailure(operationId: string, args: ApiOperationArgs, error: unknown): unknown {
  if (isHttpError(error)) return error;
  const envelope =
    error instanceof ApiMockFailure
      ? { code: error.code, errorCode: error.errorCode, message: error.message }
      : { code: 500, message: error instanceof Error ? error.message : String(error) };
  const failure = makeHttpError({
    message: 'Vorn API 请求失败',
    translationKey: 'httpError.business',
    method: 'MOCK',
    url: operationId,
    body: envelope,
    cause: error,
    showErrorToast: args.envelopeOptions.showErrorToast,
    suppressErrorToastCodes: args.envelopeOptions.suppressErrorToastCodes,
  });
  notifyHttpError(failure);
  return failure;
}

async function answerFromMock(operationId: string, args: ApiOperationArgs): Promise<unknown> {
  try {
    return await (await handlerFor(operationId))(args);
  } catch (error) {
    throw mockFailure(operationId, args, error);
  }
}

/** Waits for the built-in handlers when this call wants a mock answer; a failed install fails the call. */
async function handlersReadyFor(operationId: string, args: ApiOperationArgs): Promise<void> {
  if (!wantsMock(operationId)) return;
  try {
    await installApiMockHandlers();
  } catch (error) {
    throw mockFailure(operationId, args, error);
  }
}

export async function dispatchApiOperation<T>(
  operationId: string,
  args: ApiOperationArgs,
  realRequest: () => Promise<T>,
): Promise<T> {
  // Only a call that wants a mock waits; a real one starts in the caller's task.
  if (wantsMock(operationId)) await handlersReadyFor(operationId, args);
  return resolvesToMock(operationId) ? ((await answerFromMock(operationId, args)) as T) : realRequest();
}

async function* mockStream<T>(answer: () => Promise<unknown>): AsyncGenerator<T, void, undefined> {
  const events = await answer();
  if (events && typeof (events as AsyncIterable<T>)[Symbol.asyncIterator] === 'function') {
    yield* events as AsyncIterable<T>;
  } else if (Array.isArray(events)) {
    yield* events as T[];
  } else if (events !== undefined && events !== null) {
    yield events as T;
  }
}

/** The twin of `dispatchApiOperation` for streams: returns the stream without waiting. */
export function dispatchApiStream<T>(
  operationId: string,
  args: ApiOperationArgs,
  realStream: () => JsonLinesStream<T>,
): JsonLinesStream<T> {
  if (resolvesToMock(operationId)) return mockStream<T>(() => answerFromMock(operationId, args));
  if (!wantsMock(operationId) || !mockInstaller) return realStream();
  return (async function* afterInstall() {
    await handlersReadyFor(operationId, args);
    yield* resolvesToMock(operationId) ? mockStream<T>(() => answerFromMock(operationId, args)) : realStream();
  })();
}

/**
 * Runs `call` with the operations set to `mode`; afterwards they answer as before. Calls may
 * overlap: each one's setting lasts exactly as long as the call.
 */
export async function withApiOperationMode<T>(
  operationIds: readonly string[],
  mode: ApiOperationMode,
  call: () => T | Promise<T>,
): Promise<T> {
  const entry = { mode };
  for (const id of operationIds) {
    const active = overrides.get(id);
    if (active) active.push(entry);
    else overrides.set(id, [entry]);
  }
  try {
    return await call();
  } finally {
    for (const id of operationIds) {
      const active = overrides.get(id);
      const index = active ? active.lastIndexOf(entry) : -1;
      if (active && index >= 0) active.splice(index, 1);
      if (active?.length === 0) overrides.delete(id);
    }
  }
}

/** Forces the operations to the real backend for the call, unless the global mock switch is on. */
export async function withRealOperations<T>(operationIds: readonly string[], call: () => T | Promise<T>): Promise<T> {
  if (isApiMockEnabled()) return call();
  return withApiOperationMode(operationIds, 'real', call);
}

/** Clears handlers and modes (tests only). */
export function resetApiDispatcherForTests(): void {
  handlers.clear();
  lazySources.clear();
  mockInstaller = null;
  installation = null;
  modes.clear();
  overrides.clear();
  mockSwitch = configuredMockSwitch;
}

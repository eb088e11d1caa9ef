import type { HeaderPairs } from './requestBody';
import { httpClientSettings } from './settings';
import { knownBodySize, reportUploadProgress, type UploadProgressListener } from './uploadProgress';

export interface TransportRequest {
  method: string;
  url: string;
  headers: HeaderPairs;
  body: BodyInit | null;
  credentials?: RequestCredentials;
  signal: AbortSignal;
  /** Told how much of the body has gone out: as it goes where the transport can, else once at the end. */
  onUploadProgress?: UploadProgressListener;
}

/** Performs one exchange; resolves once the status and headers are in, the body streams on. */
export type Transport = (request: TransportRequest) => Promise<Response>;

/** The browser's fetch; it tells nothing of a body on its way, so progress is reported once the reply has come. */
export const fetchTransport: Transport = async (request) => {
  const response = await fetch(request.url, {
    method: request.method,
    headers: request.headers,
    body: request.body,
    signal: request.signal,
    ...(request.credentials ? { credentials: request.credentials } : {}),
  });
  const size = knownBodySize(request.body);
  if (size !== null) reportUploadProgress(request.onUploadProgress, size, size);
  return response;
};

export class HttpFacilityUnavailableError extends Error {
  constructor(cause: unknown) {
    super('HTTP facility is unavailable in the desktop shell', { cause });
    this.name = 'HttpFacilityUnavailableError';
  }
}

let desktopTransport: Promise<Transport> | null = null;
let loadedDesktopTransport: Transport | null = null;

function loadDesktopTransport(): Promise<Transport> {
  // Loaded once; a failed load is kept so every later request fails the same way.
  desktopTransport ??= import('./desktopTransport')
    .then((module) => {
      const transport = module.createDesktopTransport();
      loadedDesktopTransport = transport;
      return transport;
    })
    .catch((cause: unknown) => Promise.reject(new HttpFacilityUnavailableError(cause)));
  return desktopTransport;
}

export function resolveTransport(): Promise<Transport> {
  return httpClientSettings().isDesktopShell() ? loadDesktopTransport() : Promise.resolve(fetchTransport);
}

/**
 * The transport when it is already at hand, else null (the desktop one before its first load).
 * Taking it without a wait lets a request leave in the same task as the user's action, ahead
 * of the renders that action queued.
 */
export function readyTransport(): Transport | null {
  return httpClientSettings().isDesktopShell() ? loadedDesktopTransport : fetchTransport;
}

/** Forgets the loaded desktop transport (tests only). */
export function resetTransportForTests(): void {
  desktopTransport = null;
  loadedDesktopTransport = null;
}

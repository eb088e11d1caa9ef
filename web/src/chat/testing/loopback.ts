import { configureHttpClient } from '../../http';

export interface LoopbackBackend {
  url: string;
  close(): Promise<void>;
}

/** Starts the repository's loopback backend in this process and points the HTTP client at it. */
export async function startLoopbackBackend(): Promise<LoopbackBackend> {
  const modulePath = new URL('../../../../dev-backend/server.mjs', import.meta.url).href;
  const { startBackend } = (await import(/* @vite-ignore */ modulePath)) as { startBackend: () => Promise<LoopbackBackend> };
  const backend = await startBackend();
  configureHttpClient({ getApiBaseUrl: () => backend.url, isDesktopShell: () => false });
  return backend;
}

export async function control(backend: LoopbackBackend, method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${backend.url}${path}`, { method, ...(body !== undefined ? { body: JSON.stringify(body) } : {}) });
  return response.json();
}

export { seededRandom } from './seeded-random';

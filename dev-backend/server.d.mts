// Types for the TypeScript callers (browser tests) of this plain-JavaScript service.
import type { IncomingMessage, ServerResponse } from 'node:http';

export interface RouteContext {
  params: Record<string, string>;
  url: URL;
  app: BackendApp;
}
export type RouteHandler = (req: IncomingMessage, res: ServerResponse, context: RouteContext) => unknown;

export interface BackendApp {
  state: Record<string, unknown>;
  requests: Array<{ method: string; path: string; query: string; headers: Record<string, unknown>; at: number }>;
  route(method: string, pattern: string, handler: RouteHandler): void;
  get(pattern: string, handler: RouteHandler): void;
  post(pattern: string, handler: RouteHandler): void;
  put(pattern: string, handler: RouteHandler): void;
  patch(pattern: string, handler: RouteHandler): void;
  delete(pattern: string, handler: RouteHandler): void;
  options(pattern: string, handler: RouteHandler): void;
  /** A handler that sees every request before the routes; it answers true when it has replied. */
  intercept(handler: (req: IncomingMessage, res: ServerResponse, context: Omit<RouteContext, 'params'>) => unknown): void;
}

export interface StartedBackend {
  url: string;
  port: number;
  app: BackendApp;
  close(): Promise<void>;
}

export function startBackend(options?: {
  port?: number;
  host?: string;
  tls?: { key: string | Buffer; cert: string | Buffer };
  routesDir?: string;
}): Promise<StartedBackend>;

export function envelope(content: unknown, options?: Record<string, unknown>): Record<string, unknown>;
export function sendJson(res: ServerResponse, status: number, body: unknown, headers?: Record<string, string>): void;
export function readBody(req: IncomingMessage): Promise<Buffer>;
export function readJson(req: IncomingMessage): Promise<unknown>;

export interface StartedSkillMarketplace {
  marketplace: StartedBackend;
  store: StartedBackend;
  close(): Promise<void>;
}
export function startSkillMarketplace(options?: { host?: string; port?: number; tls?: { cert: string | Buffer; key: string | Buffer }; storePort?: number }): Promise<StartedSkillMarketplace>;

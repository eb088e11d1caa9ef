// Loopback backend for tests and local runs: speaks the service's wire contract (reply
// envelope, JSON Lines streams, release host files) so the web UI and the desktop shell can be
// exercised end to end without the real service. Test tooling, not a product feature.
//
// Feature routes live in ./routes/*.mjs; each exports `register(app)` and is loaded at start.
import http from 'node:http';
import https from 'node:https';
import { readdir } from 'node:fs/promises';
import { fileURLToPath, pathToFileURL } from 'node:url';
import path from 'node:path';

const ROUTES_DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), 'routes');

/** Reply envelope of every backend call. */
export function envelope(content, { code = 200, message = 'ok', success = true, errorCode = '', traceId } = {}) {
  return { success, code, message, content, errorCode, traceId: traceId ?? `trace-${Date.now().toString(36)}` };
}

export function sendJson(res, status, body, headers = {}) {
  const text = JSON.stringify(body);
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', ...headers });
  res.end(text);
}

export async function readBody(req) {
  const chunks = [];
  for await (const chunk of req) chunks.push(chunk);
  return Buffer.concat(chunks);
}

export async function readJson(req) {
  const raw = await readBody(req);
  if (raw.length === 0) return undefined;
  return JSON.parse(raw.toString('utf8'));
}

function compile(pattern) {
  const names = [];
  const source = pattern
    .split('/')
    .map((segment) => {
      if (segment.startsWith(':')) {
        names.push(segment.slice(1));
        return '([^/]+)';
      }
      if (segment === '*') {
        names.push('rest');
        return '(.*)';
      }
      return segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    })
    .join('/');
  return { regex: new RegExp(`^${source}$`), names };
}

function createApp() {
  const routes = [];
  const requests = [];
  const interceptors = [];
  const app = {
    interceptors,
    /**
     * Adds a handler that sees every request before the routes; it answers true when it has
     * replied (tests use this to script replies of any path).
     */
    intercept(handler) {
      interceptors.push(handler);
    },
    /** Shared state that route files may keep between requests (scripted behaviour, fixtures). */
    state: {},
    requests,
    route(method, pattern, handler) {
      routes.push({ method: method.toUpperCase(), ...compile(pattern), handler });
    },
    get: (p, h) => app.route('GET', p, h),
    post: (p, h) => app.route('POST', p, h),
    put: (p, h) => app.route('PUT', p, h),
    patch: (p, h) => app.route('PATCH', p, h),
    delete: (p, h) => app.route('DELETE', p, h),
    options: (p, h) => app.route('OPTIONS', p, h),
  };
  return { app, routes };
}

function corsHeaders(req) {
  const origin = req.headers.origin;
  return {
    'Access-Control-Allow-Origin': origin ?? '*',
    'Access-Control-Allow-Credentials': 'true',
    'Access-Control-Allow-Headers': req.headers['access-control-request-headers'] ?? '*',
    'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
    'Access-Control-Expose-Headers': 'X-Trace-Id, Retry-After',
    Vary: 'Origin',
  };
}

/**
 * Starts the backend. Options: port (0 = any free port), host (default 127.0.0.1),
 * tls {key, cert} for HTTPS, routesDir to load other route files.
 * Returns {url, port, app, close()}.
 */
export async function startBackend({ port = 0, host = '127.0.0.1', tls, routesDir = ROUTES_DIR } = {}) {
  const { app, routes } = createApp();

  app.get('/__test/requests', (_req, res) => sendJson(res, 200, app.requests));
  app.delete('/__test/requests', (_req, res) => {
    app.requests.length = 0;
    sendJson(res, 200, { ok: true });
  });

  const files = (await readdir(routesDir).catch(() => [])).filter((f) => f.endsWith('.mjs')).sort();
  for (const file of files) {
    const mod = await import(pathToFileURL(path.join(routesDir, file)).href);
    await mod.register(app);
  }

  const handler = async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://loopback');
    for (const [name, value] of Object.entries(corsHeaders(req))) res.setHeader(name, value);
    if (!url.pathname.startsWith('/__test/')) {
      app.requests.push({ method: req.method, path: url.pathname, query: url.search, headers: req.headers, at: Date.now() });
    }
    if (req.method === 'OPTIONS') {
      res.writeHead(204);
      res.end();
      return;
    }
    for (const interceptor of app.interceptors) {
      try {
        if (await interceptor(req, res, { url, app })) return;
      } catch (error) {
        if (!res.headersSent) sendJson(res, 500, envelope(null, { success: false, code: 500, message: String(error) }));
        else res.destroy();
        return;
      }
    }
    for (const route of routes) {
      if (route.method !== req.method) continue;
      const match = route.regex.exec(url.pathname);
      if (!match) continue;
      const params = Object.fromEntries(route.names.map((n, i) => [n, decodeURIComponent(match[i + 1] ?? '')]));
      try {
        await route.handler(req, res, { params, url, app });
      } catch (error) {
        if (!res.headersSent) sendJson(res, 500, envelope(null, { success: false, code: 500, message: String(error) }));
        else res.destroy();
      }
      return;
    }
    sendJson(res, 404, envelope(null, { success: false, code: 404, message: 'not found', errorCode: 'not_found' }));
  };

  const server = tls ? https.createServer({ key: tls.key, cert: tls.cert }, handler) : http.createServer(handler);
  const sockets = new Set();
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const actualPort = server.address().port;
  const url = `${tls ? 'https' : 'http'}://${host}:${actualPort}`;
  return {
    url,
    port: actualPort,
    app,
    close: () =>
      new Promise((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}

const HERE = path.dirname(fileURLToPath(import.meta.url));

/**
 * Starts the skill marketplace's API (at `port`, over `tls` when given) and its package store, each
 * on its own loopback origin (the store at `storePort`, over `tls` too, when given).
 * Returns {marketplace, store, close()}.
 */
export async function startSkillMarketplace({ host = '127.0.0.1', port = 0, tls, storePort } = {}) {
  const marketplace = await startBackend({ host, port, tls, routesDir: path.join(HERE, 'skill-marketplace') });
  // With a fixed port the store is one a deployment's policy names, so it speaks HTTPS like the rest.
  const store = await startBackend({ host, routesDir: path.join(HERE, 'skill-package-store'), ...(storePort ? { port: storePort, tls } : {}) });
  return { marketplace, store, close: () => Promise.all([marketplace.close(), store.close()]).then(() => undefined) };
}

import { createHash, randomBytes } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import http, { type Server } from 'node:http';
import path from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
};

const STYLE_NONCE_PLACEHOLDER = '__KEPH_STYLE_NONCE__';

export interface WebUiServer {
  url: string;
  /** Replaces the preset that runtime-config.js hands the page from the next request on. */
  setRuntimeConfig(config: Record<string, string>): void;
  close(): Promise<void>;
}

export interface ServeOptions {
  distDir: string;
  /** Page served for paths that are not files (the single-page fallback). */
  indexFile?: string;
  runtimeConfig?: Record<string, string>;
  /**
   * Serve pages under the desktop window's policy: scripts only from the origin or by hash,
   * styles only from the origin or with the per-response nonce.
   */
  desktopPolicy?: { connectSrc?: string[] };
}

function inlineScriptHashes(html: string): string[] {
  const hashes: string[] = [];
  for (const match of html.matchAll(/<script>([\s\S]*?)<\/script>/g)) {
    hashes.push(`'sha256-${createHash('sha256').update(match[1] ?? '').digest('base64')}'`);
  }
  return hashes;
}

function presetScript(config: Record<string, string>): string {
  return `window.__APP_RUNTIME_CONFIG__ = Object.assign(window.__APP_RUNTIME_CONFIG__ || {}, ${JSON.stringify(config)});\n`;
}

/** Serves a built web UI on loopback, with a preset runtime-config.js. */
export async function serveWebUi(options: ServeOptions): Promise<WebUiServer> {
  let runtimeConfig = options.runtimeConfig ?? {};
  const root = path.resolve(options.distDir);
  const indexFile = options.indexFile ?? 'index.html';

  const server: Server = http.createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://loopback');
    if (url.pathname === '/runtime-config.js') {
      res.writeHead(200, { 'Content-Type': TYPES['.js']!, 'Cache-Control': 'no-store' });
      res.end(presetScript(runtimeConfig));
      return;
    }
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    const info = await stat(file).catch(() => null);
    if (!info?.isFile()) file = path.join(root, indexFile);
    const extension = path.extname(file);
    let body: Buffer | string = await readFile(file);
    const headers: Record<string, string> = { 'Content-Type': TYPES[extension] ?? 'application/octet-stream', 'Cache-Control': 'no-store' };
    if (extension === '.html') {
      const nonce = randomBytes(16).toString('base64');
      const html = body.toString('utf8');
      body = html.replaceAll(STYLE_NONCE_PLACEHOLDER, nonce);
      if (options.desktopPolicy) {
        const connect = ["'self'", ...(options.desktopPolicy.connectSrc ?? [])].join(' ');
        headers['Content-Security-Policy'] = [
          "default-src 'self'",
          `connect-src ${connect}`,
          "img-src 'self' data: blob: https:",
          "font-src 'self' data:",
          `style-src 'self' 'unsafe-inline' 'nonce-${nonce}'`,
          `script-src 'self' ${inlineScriptHashes(html).join(' ')}`,
        ].join('; ');
      }
    }
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}`,
    setRuntimeConfig(config) {
      runtimeConfig = config;
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

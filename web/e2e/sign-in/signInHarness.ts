// Serves the built web UI as the web shell against the loopback backend and drives Debian's
// Chromium, for the sign-in browser tests. The UI gets its settings from a generated
// runtime-config.js, exactly as a deployment presets them.
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium, type Browser } from 'playwright-core';

// @ts-expect-error plain ESM JavaScript shared with the native tests
import { startBackend } from '../../../dev-backend/server.mjs';

const DIST = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../dist');
const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.woff2': 'font/woff2',
};

export interface Backend {
  url: string;
  close(): Promise<void>;
}

export async function startLoopbackBackend(): Promise<Backend> {
  return (await startBackend()) as Backend;
}

/** Serves web/dist with browser history (unknown paths get index.html) and the given settings. */
export async function serveWebShell(settings: Record<string, string>): Promise<{ url: string; close(): Promise<void> }> {
  const preset = `window.__APP_RUNTIME_CONFIG__ = ${JSON.stringify({ VITE_APP_SHELL: 'web', ...settings })};`;
  const server = http.createServer(async (req, res) => {
    const pathname = new URL(req.url ?? '/', 'http://ui').pathname;
    // The page names its settings file relative to itself, so deep links ask for it below their own path.
    if (pathname.endsWith('/runtime-config.js')) {
      res.writeHead(200, { 'Content-Type': TYPES['.js'] });
      res.end(preset);
      return;
    }
    const file = path.join(DIST, path.normalize(pathname));
    const inside = file.startsWith(`${DIST}${path.sep}`);
    const body = inside ? await readFile(file).catch(() => null) : null;
    if (body) {
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      res.end(body);
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES['.html'] });
    res.end(await readFile(path.join(DIST, 'index.html')));
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}`,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}

export async function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--disable-gpu'] });
}

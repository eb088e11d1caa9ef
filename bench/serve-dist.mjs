// A minimal static server for built pages on loopback, with a preset runtime-config.js
// (the benchmark's counterpart of the browser tests' server).
import { readFile, stat } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.woff': 'font/woff', '.json': 'application/json' };

// `pages` maps extra paths to HTML of their own (a benchmark's baseline page on the same origin).
export async function serveWebUi(distDir, preset, pages = {}) {
  const rootDir = path.resolve(distDir);
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url ?? '/', 'http://loopback');
    if (url.pathname === '/runtime-config.js') {
      res.writeHead(200, { 'Content-Type': TYPES['.js'] });
      res.end(`window.__APP_RUNTIME_CONFIG__ = Object.assign(window.__APP_RUNTIME_CONFIG__ || {}, ${JSON.stringify(preset)});`);
      return;
    }
    if (Object.hasOwn(pages, url.pathname)) {
      res.writeHead(200, { 'Content-Type': TYPES['.html'] });
      res.end(pages[url.pathname]);
      return;
    }
    let file = path.join(rootDir, decodeURIComponent(url.pathname));
    if (!file.startsWith(rootDir) || !(await stat(file).catch(() => null))?.isFile()) file = path.join(rootDir, 'index.html');
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    res.end(await readFile(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// Release host files: the remote runtime configuration documents. Tests script each path's
// answer through PUT /__test/release-host (JSON {path, status, delayMs, neverAnswer, body}):
// `body` is sent as given when it is a string, else as JSON; `neverAnswer` holds the request
// open until the client gives up. DELETE /__test/release-host forgets every script.
import { readJson, sendJson } from '../server.mjs';

const CONFIG_PREFIX = '/vorn-app/config/';

export function register(app) {
  const scripts = new Map();
  app.state.releaseHost = scripts;

  app.put('/__test/release-host', async (req, res) => {
    const script = await readJson(req);
    if (!script || typeof script.path !== 'string' || !script.path.startsWith(CONFIG_PREFIX)) {
      sendJson(res, 400, { error: `path must begin ${CONFIG_PREFIX}` });
      return;
    }
    scripts.set(script.path, script);
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/release-host', (_req, res) => {
    scripts.clear();
    sendJson(res, 200, { ok: true });
  });

  app.get(`${CONFIG_PREFIX}*`, async (req, res, { url }) => {
    const script = scripts.get(url.pathname);
    if (!script) {
      sendJson(res, 404, { error: 'no document' });
      return;
    }
    if (script.neverAnswer) {
      // Keep the socket open without a reply; the server's close() destroys it.
      req.on('close', () => res.destroy());
      return;
    }
    if (script.delayMs > 0) await new Promise((resolve) => setTimeout(resolve, script.delayMs));
    const status = Number.isInteger(script.status) ? script.status : 200;
    const text = typeof script.body === 'string' ? script.body : JSON.stringify(script.body ?? {});
    res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Cache-Control': 'no-store' });
    res.end(text);
  });
}

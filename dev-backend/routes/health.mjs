import { envelope, sendJson } from '../server.mjs';

export function register(app) {
  app.get('/healthz', (_req, res) => sendJson(res, 200, envelope({ ok: true })));
}

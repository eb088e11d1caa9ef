// A monitoring intake for the monitoring test build: records every body it receives.
// Test controls (under /__test/rum): GET /bodies, DELETE /bodies, PUT /stall {stall: true}
// holds every intake request open until the client gives up.
import { readBody, sendJson } from '../server.mjs';

export function register(app) {
  const state = { bodies: [], stall: false };
  app.state.rum = state;

  app.post('/api/v2/rum', async (req, res) => {
    if (state.stall) {
      req.on('close', () => res.destroy());
      return;
    }
    const body = await readBody(req);
    state.bodies.push({ at: Date.now(), headers: req.headers, body: body.toString('utf8') });
    sendJson(res, 202, {});
  });
  app.get('/__test/rum/bodies', (_req, res) => sendJson(res, 200, state.bodies));
  app.delete('/__test/rum/bodies', (_req, res) => {
    state.bodies.length = 0;
    sendJson(res, 200, { ok: true });
  });
  app.put('/__test/rum/stall', async (req, res) => {
    const body = await readBody(req);
    state.stall = Boolean(JSON.parse(body.toString('utf8') || '{}').stall);
    sendJson(res, 200, { ok: true });
  });
}

// The object store of marketplace packages. Faults on demand:
//   PUT /__test/store {mode: "forbidden" | "tamper" | "wrongSize" | "slow", delayMs?, times?}
//   DELETE /__test/store   no faults
import { readJson, sendJson } from '../server.mjs';
import { catalogue } from '../skill-market-catalogue.mjs';

const SLOW_PIECES = 8;

export function register(app) {
  const state = { fault: null };
  app.put('/__test/store', async (req, res) => {
    state.fault = { times: Infinity, ...((await readJson(req)) ?? {}) };
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/store', (_req, res) => {
    state.fault = null;
    sendJson(res, 200, { ok: true });
  });

  app.get('/*', async (req, res, { url }) => {
    const key = decodeURIComponent(url.pathname.replace(/^\/+/, ''));
    const bytes = catalogue.packages.get(key);
    if (!bytes) return sendJson(res, 404, { error: 'no such package' });
    const fault = state.fault;
    if (fault) {
      fault.times -= 1;
      if (fault.times <= 0) state.fault = null;
    }
    const mode = fault?.mode;
    if (mode === 'forbidden') return sendJson(res, 403, { error: 'forbidden' });
    let body = bytes;
    if (mode === 'tamper') {
      body = Buffer.from(bytes);
      body[body.length - 1] ^= 0xff;
    } else if (mode === 'wrongSize') body = Buffer.concat([bytes, Buffer.from('extra')]);
    const headers = { 'Content-Type': 'application/gzip', 'Content-Length': body.length, 'Cache-Control': 'no-store' };
    if (mode !== 'slow') {
      res.writeHead(200, headers);
      return res.end(body);
    }
    // A slow body: the bytes come in pieces with pauses, so a client can show its progress.
    res.writeHead(200, headers);
    const piece = Math.ceil(body.length / SLOW_PIECES);
    for (let offset = 0; offset < body.length; offset += piece) {
      if (res.destroyed) return;
      res.write(body.subarray(offset, offset + piece));
      await new Promise((resolve) => setTimeout(resolve, fault.delayMs ?? 250));
    }
    res.end();
  });
}

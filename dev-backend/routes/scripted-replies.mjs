// Scripted replies for any backend path, so tests can produce every failure the web UI must
// handle: envelope errors with codes and trace ids, HTTP errors, Retry-After, slow bodies,
// bodies that stall, and JSON Lines streams cut in the middle of a line.
//
// PUT /__test/replies {method?, path, times?, status?, headers?, envelope?, body?, pieces?,
//   pieceDelayMs?, stall?, cut?, delayMs?}
//   envelope: fields merged over a success envelope (content, success, code, message, errorCode, traceId)
//   body: sent as given (string) or as JSON; pieces: strings written one by one, pieceDelayMs apart
//   (piecesEncoding "base64" sends raw bytes, e.g. a character cut between two pieces);
//   stall: keep the reply open after the last piece; cut: destroy the connection after it.
//   times: how many requests the script answers (default: every request).
// DELETE /__test/replies forgets every script. GET /__test/replies/log lists what was answered,
// with the request bodies.
import { envelope, readBody, sendJson } from '../server.mjs';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function bodyText(script) {
  if (script.pieces) return null;
  if (script.envelope) {
    const { content = null, ...fields } = script.envelope;
    return JSON.stringify(envelope(content, fields));
  }
  if (script.body === undefined) return '';
  return typeof script.body === 'string' ? script.body : JSON.stringify(script.body);
}

async function answer(req, res, script) {
  if (script.delayMs) await sleep(script.delayMs);
  const text = bodyText(script);
  const isJson = script.envelope !== undefined || (script.body !== undefined && typeof script.body !== 'string');
  const headers = {
    ...(isJson ? { 'Content-Type': 'application/json; charset=utf-8' } : {}),
    ...(script.pieces ? { 'Content-Type': 'application/x-ndjson; charset=utf-8' } : {}),
    ...(script.headers ?? {}),
  };
  res.writeHead(script.status ?? 200, headers);
  if (text !== null) {
    res.end(text);
    return;
  }
  // Pieces go out one at a time so the client sees them arrive separately.
  res.flushHeaders();
  for (const piece of script.pieces) {
    if (res.destroyed) return;
    res.write(script.piecesEncoding ? Buffer.from(piece, script.piecesEncoding) : piece);
    if (script.pieceDelayMs) await sleep(script.pieceDelayMs);
  }
  if (script.cut) res.destroy();
  else if (!script.stall) res.end();
}

export function register(app) {
  let scripts = [];
  const log = [];

  app.put('/__test/replies', async (req, res) => {
    const script = JSON.parse((await readBody(req)).toString('utf8'));
    if (!script || typeof script.path !== 'string') {
      sendJson(res, 400, { error: 'path is required' });
      return;
    }
    scripts.push({ ...script, method: (script.method ?? 'GET').toUpperCase(), used: 0 });
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/replies', (_req, res) => {
    scripts = [];
    log.length = 0;
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/replies/log', (_req, res) => sendJson(res, 200, log));

  app.intercept(async (req, res, { url }) => {
    const script = scripts.find(
      (s) => s.path === url.pathname && s.method === req.method && (s.times === undefined || s.used < s.times),
    );
    if (!script) return false;
    script.used += 1;
    const body = (await readBody(req)).toString('utf8');
    log.push({ method: req.method, path: url.pathname, query: url.search, headers: req.headers, body });
    await answer(req, res, script);
    return true;
  });
}

// Faults on demand for a route area: POST <controlPath> {method, path (regex), status, code,
// errorCode, message, times, delayMs} makes the next matching requests fail with that envelope;
// with only `delayMs` they are answered late instead.
import { envelope, readJson, sendJson } from './server.mjs';

export function installFaults(app, controlPath) {
  const faults = [];
  app.intercept(async (req, res, { url }) => {
    const fault = faults.find((f) => f.method === req.method && new RegExp(f.path).test(url.pathname));
    if (!fault) return false;
    fault.times -= 1;
    if (fault.times <= 0) faults.splice(faults.indexOf(fault), 1);
    if (fault.delayMs > 0) await new Promise((resolve) => setTimeout(resolve, fault.delayMs));
    if (!fault.status && fault.delayMs > 0) return false;
    const status = fault.status ?? 400;
    sendJson(res, status, envelope(null, { success: false, code: fault.code ?? status, errorCode: fault.errorCode ?? '', message: fault.message ?? 'failed' }));
    return true;
  });
  app.post(controlPath, async (req, res) => {
    faults.push({ times: 1, ...((await readJson(req)) ?? {}) });
    sendJson(res, 200, { ok: true });
  });
  return { clear: () => faults.splice(0, faults.length) };
}

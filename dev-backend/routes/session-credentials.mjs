// Session secrets: the loopback keeps values in memory to act like an agent holding them, but
// replies, logs and test controls only ever name them. Faults on demand answer with the
// backend's error codes.
import { envelope, readJson, sendJson } from '../server.mjs';

function storeOf(app, uuid) {
  app.state.credentials ??= new Map();
  let store = app.state.credentials.get(uuid);
  if (!store) {
    store = { values: new Map(), fault: null, code: 'ok' };
    app.state.credentials.set(uuid, store);
  }
  return store;
}

function listing(store) {
  return [...store.values.entries()].map(([name, entry]) => ({ name, kind: entry.kind })).sort((a, b) => a.name.localeCompare(b.name));
}

function reply(res, store) {
  sendJson(res, 200, envelope({ code: store.code, connection_id: 'conn-loopback', credentials: listing(store) }), { 'Cache-Control': 'no-store' });
}

const NAME = /^[A-Za-z_][A-Za-z0-9_]{0,127}$/;

export function register(app) {
  const guard = (res, store, url) => {
    if (!url.searchParams.get('agent_uuid') || !url.searchParams.get('workspace_uuid')) {
      sendJson(res, 403, envelope(null, { success: false, code: 403, message: 'permission denied', errorCode: 'permission_denied' }));
      return false;
    }
    if (store.fault) {
      const { status, errorCode } = store.fault;
      store.fault = null;
      sendJson(res, status, envelope(null, { success: false, code: status, message: 'credential request refused', errorCode }));
      return false;
    }
    return true;
  };

  app.get('/api/v1/sessions/:session_uuid/credentials', (_req, res, { params, url }) => {
    const store = storeOf(app, params.session_uuid);
    if (guard(res, store, url)) reply(res, store);
  });

  app.put('/api/v1/sessions/:session_uuid/credentials', async (req, res, { params, url }) => {
    const store = storeOf(app, params.session_uuid);
    if (!guard(res, store, url)) return;
    let body;
    try {
      body = (await readJson(req)) ?? {};
    } catch {
      body = {};
    }
    const name = typeof body.name === 'string' ? body.name : '';
    const kind = body.kind === 'file' ? 'file' : body.kind === 'text' ? 'text' : null;
    const value = kind === 'file' ? body.data : body.value;
    if (!NAME.test(name) || !kind || typeof value !== 'string' || value.length === 0) {
      return sendJson(res, 400, envelope(null, { success: false, code: 400, message: 'invalid credential', errorCode: 'credential_invalid' }));
    }
    store.values.set(name, { kind, value });
    reply(res, store);
  });

  app.delete('/api/v1/sessions/:session_uuid/credentials', (_req, res, { params, url }) => {
    const store = storeOf(app, params.session_uuid);
    if (!guard(res, store, url)) return;
    store.values.delete(url.searchParams.get('name') ?? '');
    reply(res, store);
  });

  /** {status, error_code} answers the next request with that failure; {code} changes the reply's code. */
  app.post('/__test/credentials/:session_uuid/faults', async (req, res, { params }) => {
    const store = storeOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    if (body.error_code) store.fault = { status: Number(body.status ?? 400), errorCode: String(body.error_code) };
    if (body.code !== undefined) store.code = String(body.code);
    sendJson(res, 200, { ok: true });
  });
  /** Names and kinds, plus whether a value equals the probe, so tests never read values back. */
  app.post('/__test/credentials/:session_uuid/probe', async (req, res, { params }) => {
    const store = storeOf(app, params.session_uuid);
    const body = (await readJson(req)) ?? {};
    const entry = store.values.get(String(body.name ?? ''));
    sendJson(res, 200, { listed: listing(store), matches: entry ? entry.value === body.value : false });
  });
}

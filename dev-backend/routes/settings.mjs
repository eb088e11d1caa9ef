// Settings centre: the personal access credential, the command-line tool's install
// configuration and the service's deployment kind. Credentials live per account in memory;
// an account that never asked gets a 404 first, as the real service answers.
//
// Test controls (under /__test/settings):
//   POST   /faults        {method, path (regex), status, code, errorCode, message, times, delayMs}
//                         → the next matching requests fail (or, with only delayMs, wait)
//   PUT    /deployment    {type, delayMs}   what GET /api/v1/current/deployment answers
//   PUT    /install-config {body}           the install configuration reply (null: the default)
//   GET    /state         credentials by account and the POST count
//   DELETE /state         forget everything
import { randomBytes, randomUUID } from 'node:crypto';
import { installFaults } from '../faults.mjs';
import { envelope, readJson, sendJson } from '../server.mjs';

function origin(req) {
  return `${req.socket.encrypted ? 'https' : 'http'}://${req.headers.host}`;
}

function defaultInstallConfig(req) {
  return { linux: { install_url: `${origin(req)}/vorn-app/cli/stable/install.sh` }, version: '0.9.2' };
}

export function register(app) {
  const state = { keys: new Map(), posts: 0, deployment: { type: 'saas', delayMs: 0 }, installConfig: null };
  app.state.settings = state;
  const faults = installFaults(app, '/__test/settings/faults');

  const fail = (res, status, code, errorCode, message) =>
    sendJson(res, status, envelope(null, { success: false, code, errorCode, message }));


  const accountOf = (req) => {
    const token = String(req.headers['x-ai-auth-token'] ?? '');
    const entry = app.state.auth?.tokens.get(token);
    return entry?.state === 'valid' ? entry.account.accountUuid : null;
  };

  app.put('/__test/settings/deployment', async (req, res) => {
    state.deployment = { type: 'saas', delayMs: 0, ...((await readJson(req)) ?? {}) };
    sendJson(res, 200, { ok: true });
  });
  app.put('/__test/settings/install-config', async (req, res) => {
    state.installConfig = ((await readJson(req)) ?? {}).body ?? null;
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/settings/state', (_req, res) => sendJson(res, 200, { keys: Object.fromEntries(state.keys), posts: state.posts }));
  app.delete('/__test/settings/state', (_req, res) => {
    state.keys.clear();
    state.posts = 0;
    faults.clear();
    state.deployment = { type: 'saas', delayMs: 0 };
    state.installConfig = null;
    sendJson(res, 200, { ok: true });
  });

  app.get('/api/v1/current/deployment', async (req, res) => {
    if (!accountOf(req)) return fail(res, 401, 401, 'missing_auth_token', 'missing token');
    if (state.deployment.delayMs > 0) await new Promise((resolve) => setTimeout(resolve, state.deployment.delayMs));
    sendJson(res, 200, envelope({ deployment_type: state.deployment.type }));
  });

  app.get('/api/v1/agents/kphcli-install-config', (req, res) => {
    if (!accountOf(req)) return fail(res, 401, 401, 'missing_auth_token', 'missing token');
    sendJson(res, 200, envelope(state.installConfig ?? defaultInstallConfig(req)));
  });

  app.get('/api/v1/user_sks/current', (req, res) => {
    const account = accountOf(req);
    if (!account) return fail(res, 401, 401, 'missing_auth_token', 'missing token');
    const key = state.keys.get(account);
    if (!key) return fail(res, 404, 404, 'user_sk_not_found', 'no personal key yet');
    sendJson(res, 200, envelope(key));
  });

  app.post('/api/v1/user_sks', async (req, res) => {
    const account = accountOf(req);
    if (!account) return fail(res, 401, 401, 'missing_auth_token', 'missing token');
    const body = (await readJson(req).catch(() => undefined)) ?? {};
    if (body.expires_at !== null && typeof body.expires_at !== 'number') {
      return fail(res, 400, 400, 'invalid_request_body', 'expires_at must be null or a time');
    }
    state.posts += 1;
    const sk = `sk-${randomBytes(14).toString('hex')}`;
    const now = Date.now();
    const key = {
      uuid: randomUUID(),
      sk,
      sk_prefix: sk.slice(0, 7),
      account_uuid: account,
      anchor_workspace_uuid: app.state.auth?.account.workspaceUuid ?? null,
      expires_at: body.expires_at,
      last_used_at: null,
      created_at: now,
      updated_at: now,
    };
    state.keys.set(account, key);
    sendJson(res, 200, envelope(key));
  });
}

// Sign-in on the loopback backend: the id-code exchange, the current user, and a small source
// console whose hand-off page signs the configured account in at once and sends the browser back
// to the address it was given with a fresh one-time id code.
//
// Test controls (each under /__test/auth):
//   POST   /account         {accountUuid, userUuid, workspaceUuid, displayName, siteCode} — who signs in next
//   POST   /tokens          {…account fields} → {token}: a token issued without the console
//   POST   /tokens/:token   {state: "expired" | "invalid" | "valid"}
//   POST   /current-failure {mode: "network" | "status", status, count} — the next GET /api/v1/current fails
//   DELETE /current-failure  lifts the scripted failures
//   GET    /state           issued codes, tokens (state only) and hand-off count
import { randomBytes } from 'node:crypto';
import { envelope, readJson, sendJson } from '../server.mjs';

const DEFAULT_ACCOUNT = {
  accountUuid: 'acc-loopback-1',
  userUuid: 'user-loopback-1',
  workspaceUuid: 'ws-loopback-1',
  workspaceName: 'Loopback workspace',
  displayName: 'Loopback User',
  email: 'user@loopback.test',
  siteCode: 'loopback',
  roles: ['owner'],
};

function fresh(prefix) {
  return `${prefix}-${randomBytes(12).toString('hex')}`;
}

function failure(res, status, code, errorCode, message) {
  sendJson(res, status, envelope(null, { success: false, code, errorCode, message }));
}

function origin(req) {
  return `${req.socket.encrypted ? 'https' : 'http'}://${req.headers.host}`;
}

function currentUser(req, account) {
  const base = origin(req);
  return {
    user_uuid: account.userUuid,
    account: account.email,
    display_name: account.displayName,
    email: account.email,
    current_workspace_uuid: account.workspaceUuid,
    default_workspace_uuid: account.workspaceUuid,
    roles: account.roles,
    accountInfo: { uuid: account.accountUuid, name: account.displayName, email: account.email, icon_url: '' },
    roleInfo: account.roles.map((uuid) => ({ uuid, name: uuid })),
    workspaceInfo: { uuid: account.workspaceUuid, name: account.workspaceName, desc: '', enableAI: true, language: 'en', timezone: 'UTC', versionType: 'standard' },
    siteInfo: { console: base, console_api: `${base}/console-api`, site_code: account.siteCode },
  };
}

export function register(app) {
  const auth = {
    account: { ...DEFAULT_ACCOUNT },
    codes: new Map(), // id code → {account, used}
    tokens: new Map(), // token → {account, state}
    handOffs: [],
    currentFailures: [],
  };
  app.state.auth = auth;

  const issueToken = (account) => {
    const token = fresh('lb-token');
    auth.tokens.set(token, { account, state: 'valid' });
    return token;
  };

  app.get('/sso/handoff', (req, res, { url }) => {
    const returnUrl = url.searchParams.get('returnUrl');
    auth.handOffs.push({ client: url.searchParams.get('client'), reason: url.searchParams.get('reason'), returnUrl, at: Date.now() });
    let target;
    try {
      target = new URL(returnUrl ?? '');
    } catch {
      res.writeHead(400, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('returnUrl is missing or not an absolute address');
      return;
    }
    const idCode = fresh('lb-code');
    auth.codes.set(idCode, { account: { ...auth.account }, used: false });
    target.searchParams.set('idCode', idCode);
    res.writeHead(302, { Location: target.href, 'Cache-Control': 'no-store' });
    res.end();
  });

  app.get('/api/v1/auth/token', (_req, res, { url }) => {
    const entry = auth.codes.get(url.searchParams.get('id_code') ?? '');
    if (!entry || entry.used) return failure(res, 200, 400, 'invalid_id_code', 'id code is unknown or already used');
    entry.used = true;
    sendJson(res, 200, envelope({ token: issueToken(entry.account) }));
  });

  app.get('/api/v1/current', (req, res) => {
    const scripted = auth.currentFailures.shift();
    if (scripted?.mode === 'network') {
      req.socket.destroy();
      return;
    }
    if (scripted?.mode === 'status') return failure(res, scripted.status, scripted.status, 'server_error', 'scripted failure');
    const token = String(req.headers['x-ai-auth-token'] ?? '');
    const entry = auth.tokens.get(token);
    if (!token) return failure(res, 401, 401, 'missing_auth_token', 'missing token');
    if (!entry || entry.state === 'invalid') return failure(res, 200, 400, 'invalid_token', 'token is not valid');
    if (entry.state === 'expired') return failure(res, 401, 401, 'expired_auth_token', 'token expired');
    sendJson(res, 200, envelope(currentUser(req, entry.account)));
  });

  app.post('/__test/auth/account', async (req, res) => {
    auth.account = { ...DEFAULT_ACCOUNT, ...((await readJson(req)) ?? {}) };
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/auth/tokens', async (req, res) => {
    sendJson(res, 200, { token: issueToken({ ...DEFAULT_ACCOUNT, ...((await readJson(req)) ?? {}) }) });
  });
  app.post('/__test/auth/tokens/:token', async (req, res, { params }) => {
    const entry = auth.tokens.get(params.token);
    if (!entry) return sendJson(res, 404, { ok: false });
    entry.state = ((await readJson(req)) ?? {}).state ?? 'valid';
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/auth/current-failure', async (req, res) => {
    const { mode = 'network', status = 503, count = 1 } = (await readJson(req)) ?? {};
    for (let i = 0; i < count; i += 1) auth.currentFailures.push({ mode, status });
    sendJson(res, 200, { ok: true });
  });
  app.delete('/__test/auth/current-failure', (_req, res) => {
    auth.currentFailures.length = 0;
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/auth/state', (_req, res) => {
    sendJson(res, 200, {
      handOffs: auth.handOffs,
      tokens: [...auth.tokens.values()].map(({ account, state }) => ({ accountUuid: account.accountUuid, state })),
      codes: auth.codes.size,
    });
  });
}

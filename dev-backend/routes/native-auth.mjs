// The sign-in service of the brand's own account pages (/api/v1/auth/*): sites, a login
// session in an HttpOnly cookie with a CSRF value checked on every POST, accounts through
// every state (MFA with real TOTP, waitlist and invitations, workspaces), the image captcha and
// SMS codes of registration, and the stand-in script of the sign-in challenge.
//
// Test controls (each under /__test/native-auth):
//   POST   /sites            {sites, default_deployment_id, registration_mode, waitlist_*} — the sites reply
//   POST   /fail             {path, errorCode, status, count} — the next requests of that path fail
//   POST   /accounts         {username, password, mobile, name, mfa, workspaces, restricted, canProvisionFree, waitlist, emailStatus}
//   POST   /invite           {username} → {code}: selects a waitlisted account and mails it a code
//   POST   /expire-sessions  every login session expires (the next POST answers login_session_expired)
//   POST   /sms-failure      {errorCode, status} — the next code request fails so
//   GET    /last-code?mobile= → {code}
//   GET    /captcha/:key     → {targets}: the symbol centres to click, in order ("last" for the newest)
//   POST   /challenge        {mode: "solve" | "fail" | "unavailable"}
//   GET    /state            accounts (no secrets), sessions, challenge tokens
import { randomBytes, randomUUID, scryptSync, timingSafeEqual } from 'node:crypto';

import { envelope, readBody, readJson, sendJson } from '../server.mjs';
import { CHALLENGE_STAND_IN_SCRIPT } from '../lib/challenge-stand-in.mjs';
import { createCanvas, drawNoise, drawShape, pngDataUrl } from '../lib/png.mjs';
import { newTotpSecret, verifyTotp } from '../lib/totp.mjs';

const COOKIE = 'vorn_auth_sid';
const CSRF_HEADER = 'x-vorn-auth-csrf';
const SMS_COOL_DOWN_MS = 60_000;
const CAPTCHA_TOLERANCE = 18;
const SHAPE_NAMES = ['square', 'circle', 'triangle', 'cross', 'diamond'];
const COLOURS = [[217, 72, 72], [46, 125, 209], [38, 160, 96], [201, 140, 20], [140, 80, 200]];

const DEFAULT_SITES = {
  sites: [
    { deployment_id: 'site-a', turnstile_site_key: null },
    { deployment_id: 'site-b', turnstile_site_key: 'lb-site-key-b' },
  ],
  default_deployment_id: 'site-a',
  registration_mode: 'open',
  waitlist_start_date: '2026-12-20',
  waitlist_draw_time: '10:00',
  waitlist_timezone: 'Asia/Shanghai',
  waitlist_daily_quota: 200,
};

function fresh(prefix, bytes = 12) {
  return `${prefix}-${randomBytes(bytes).toString('hex')}`;
}

function hashPassword(password) {
  const salt = randomBytes(16);
  return { salt, hash: scryptSync(password, salt, 32) };
}

function passwordMatches(stored, password) {
  const candidate = scryptSync(String(password ?? ''), stored.salt, 32);
  return timingSafeEqual(candidate, stored.hash);
}

function fail(res, status, errorCode, message = errorCode) {
  sendJson(res, status, envelope(null, { success: false, code: status, errorCode, message }));
}

function cookieOf(req) {
  for (const part of String(req.headers.cookie ?? '').split(';')) {
    const [name, ...rest] = part.trim().split('=');
    if (name === COOKIE) return rest.join('=');
  }
  return null;
}

function base64Url(value) {
  return Buffer.from(JSON.stringify(value)).toString('base64url');
}

function maskEmail(email) {
  const [local = '', domain = ''] = String(email).split('@');
  return `${local.slice(0, 1)}***@${domain}`;
}

export function register(app) {
  const state = {
    sites: structuredClone(DEFAULT_SITES),
    failures: [], // {path, errorCode, status}
    accounts: new Map(), // username (lower-cased) → account
    sessions: new Map(), // sid → login session
    captchas: new Map(), // key → {targets, deploymentId, used}
    lastCaptchaKey: null,
    codes: new Map(), // mobile → {code, at, used}
    smsFailure: null,
    challengeMode: 'solve',
    challengeTokens: new Map(), // token → {sitekey, used, expired}
  };
  app.state.nativeAuth = state;
  const auth = app.state.auth; // the id-code sign-in's token table, which GET /api/v1/current reads

  // ── login sessions ──────────────────────────────────────────────────────────
  const newSession = (res) => {
    const sid = fresh('lb-sid', 16);
    const session = { sid, csrf: fresh('lb-csrf'), state: 'anonymous', deploymentId: null, account: null, expired: false, enrollment: null };
    state.sessions.set(sid, session);
    res.setHeader('Set-Cookie', `${COOKIE}=${sid}; HttpOnly; SameSite=Lax; Path=/api/v1/auth`);
    return session;
  };

  const accountUuidOf = (session) => session.account?.accountUuid;

  const reply = (session, extra = {}) => {
    const account = session.account;
    const body = { state: session.state, deployment_id: session.deploymentId ?? undefined, account_uuid: accountUuidOf(session), ...extra };
    if (account?.waitlist && (session.state === 'waitlist_queued' || session.state === 'invite_required')) {
      Object.assign(body, {
        registration_id: account.registrationId,
        waitlist_status: account.waitlist,
        email_status: account.emailStatus,
        masked_email: maskEmail(account.email),
      });
    }
    if (session.state === 'mfa_bind_required' && session.enrollment) body.enrollment = session.enrollment;
    return body;
  };

  /** The login session of a POST: present, not expired, and the CSRF value it was given. */
  const postSession = (req, res) => {
    const session = state.sessions.get(cookieOf(req) ?? '');
    if (!session) return fail(res, 401, 'invalid_login_session'), null;
    if (session.expired) return fail(res, 401, 'login_session_expired'), null;
    if (String(req.headers[CSRF_HEADER] ?? '') !== session.csrf) return fail(res, 403, 'invalid_login_csrf'), null;
    return session;
  };

  const scriptedFailure = (path, res) => {
    const index = state.failures.findIndex((failure) => failure.path === path);
    if (index < 0) return false;
    const [failure] = state.failures.splice(index, 1);
    if (failure.expireSession) for (const session of state.sessions.values()) session.expired = true;
    fail(res, failure.status ?? 400, failure.errorCode ?? 'server_error');
    return true;
  };

  const siteOf = (deploymentId) => state.sites.sites.find((site) => site.deployment_id === deploymentId) ?? null;

  const challengePasses = (site, token) => {
    if (!site?.turnstile_site_key) return true;
    const entry = state.challengeTokens.get(String(token ?? ''));
    if (!entry || entry.used || entry.expired || entry.sitekey !== site.turnstile_site_key) return false;
    entry.used = true;
    return true;
  };

  // ── accounts and their states ───────────────────────────────────────────────
  const createAccount = (fields) => {
    const username = String(fields.username ?? fields.email).toLowerCase();
    const account = {
      accountUuid: fields.accountUuid ?? `acc-${randomUUID()}`,
      username,
      email: fields.email ?? username,
      mobile: fields.mobile ?? null,
      name: fields.name ?? 'Loopback User',
      password: hashPassword(String(fields.password ?? 'Passw0rd!')),
      mfa: fields.mfa ?? 'none', // none | verify | bind | account
      totpSecret: fields.totpSecret ?? null,
      workspaces: (fields.workspaces ?? []).map((workspace) => ({ ...workspace })),
      restricted: fields.restricted ?? null,
      canProvisionFree: fields.canProvisionFree ?? true,
      waitlist: fields.waitlist ?? null, // waiting | invited | activating | activated
      emailStatus: fields.emailStatus ?? 'pending',
      inviteCode: null,
      registrationId: fields.registrationId ?? null,
      pendingWorkspaceName: fields.pendingWorkspaceName ?? null,
      deploymentId: fields.deploymentId ?? null,
    };
    state.accounts.set(username, account);
    if (account.mobile) state.accounts.set(`mobile:${account.mobile}`, account);
    return account;
  };

  const findAccount = (username) => {
    const key = String(username ?? '').trim().toLowerCase();
    return state.accounts.get(key) ?? state.accounts.get(`mobile:${key.replace(/^\+86/, '')}`) ?? null;
  };

  /** Where an account stands once its identity is proven. */
  const afterIdentity = (session) => {
    const account = session.account;
    session.enrollment = null;
    if (account.waitlist === 'waiting' || account.waitlist === 'activating') session.state = 'waitlist_queued';
    else if (account.waitlist === 'invited') session.state = 'invite_required';
    else session.state = 'workspace_required';
  };

  const issueToken = (session, workspace) => {
    const account = session.account;
    const claims = {
      auth_source: 'native',
      deployment_id: session.deploymentId,
      account_uuid: account.accountUuid,
      workspace_uuid: workspace.uuid,
      site_code: session.deploymentId,
    };
    const token = `${base64Url({ alg: 'none', typ: 'JWT' })}.${base64Url(claims)}.${randomBytes(16).toString('base64url')}`;
    auth?.tokens.set(token, {
      account: {
        accountUuid: account.accountUuid,
        userUuid: `user-${account.accountUuid}`,
        workspaceUuid: workspace.uuid,
        workspaceName: workspace.name,
        displayName: account.name,
        email: account.email,
        siteCode: session.deploymentId,
        roles: ['owner'],
      },
      state: 'valid',
    });
    session.state = 'ready';
    return token;
  };

  // ── the sign-in service ────────────────────────────────────────────────────
  app.get('/api/v1/auth/sites', (_req, res) => {
    if (scriptedFailure('sites', res)) return;
    sendJson(res, 200, envelope(state.sites));
  });

  app.get('/api/v1/auth/session', (req, res) => {
    if (scriptedFailure('session', res)) return;
    let session = state.sessions.get(cookieOf(req) ?? '');
    if (!session || session.expired) session = newSession(res);
    sendJson(res, 200, envelope({ ...reply(session), csrf_token: session.csrf }));
  });

  app.post('/api/v1/auth/pelisk/login', async (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    const body = (await readJson(req)) ?? {};
    if (scriptedFailure('pelisk/login', res)) return;
    const site = siteOf(body.deployment_id);
    if (!site) return fail(res, 400, 'invalid_site');
    if (!challengePasses(site, body.turnstile_token)) return fail(res, 400, 'challenge_failed');
    if (typeof body.device_id !== 'string' || body.device_id === '') return fail(res, 400, 'invalid_device');
    const account = findAccount(body.username);
    if (!account || !passwordMatches(account.password, body.password)) return fail(res, 400, 'invalid_credentials');
    session.account = account;
    session.deploymentId = site.deployment_id;
    if (account.mfa === 'bind') session.state = 'mfa_bind_required';
    else if (account.mfa === 'verify') session.state = 'mfa_verify_required';
    else if (account.mfa === 'account') session.state = 'account_mfa_required';
    else afterIdentity(session);
    sendJson(res, 200, envelope(reply(session)));
  });

  app.post('/api/v1/auth/mfa', async (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    const body = (await readJson(req)) ?? {};
    if (scriptedFailure('mfa', res)) return;
    const account = session.account;
    if (!account || !['mfa_bind_required', 'mfa_verify_required', 'account_mfa_required'].includes(session.state)) {
      return fail(res, 409, 'invalid_login_state');
    }
    if (body.action === 'make_url') {
      if (session.state !== 'mfa_bind_required') return fail(res, 409, 'invalid_login_state');
      const secret = newTotpSecret();
      const label = encodeURIComponent(`Pelisk:${account.username}`);
      session.enrollment = { url: `otpauth://totp/${label}?secret=${secret}&issuer=Pelisk&algorithm=SHA1&digits=6&period=30`, secret };
      return sendJson(res, 200, envelope(reply(session)));
    }
    if (body.action === 'bind') {
      if (session.state !== 'mfa_bind_required' || !session.enrollment) return fail(res, 409, 'invalid_login_state');
      if (!verifyTotp(session.enrollment.secret, String(body.passcode ?? ''))) return fail(res, 400, 'mfa_code_invalid');
      account.totpSecret = session.enrollment.secret;
      account.mfa = 'verify';
    } else {
      if (!account.totpSecret || !verifyTotp(account.totpSecret, String(body.passcode ?? ''))) return fail(res, 400, 'mfa_code_invalid');
    }
    afterIdentity(session);
    sendJson(res, 200, envelope(reply(session)));
  });

  app.post('/api/v1/auth/workspace/select', async (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    const body = (await readJson(req)) ?? {};
    if (scriptedFailure('workspace/select', res)) return;
    const account = session.account;
    if (!account || session.state !== 'workspace_required' || body.deployment_id !== session.deploymentId) {
      return fail(res, 409, 'invalid_login_state');
    }
    if (account.restricted || account.workspaces.length === 0) {
      return sendJson(
        res,
        200,
        envelope({
          state: 'no_accessible_workspace',
          deployment_id: session.deploymentId,
          account_uuid: account.accountUuid,
          reason: account.restricted ?? 'empty',
          can_provision_free_workspace: !account.restricted && account.canProvisionFree,
        }),
      );
    }
    const workspace = account.workspaces.find((candidate) => candidate.uuid === body.preferred_workspace_uuid) ?? account.workspaces[0];
    const token = issueToken(session, workspace);
    sendJson(res, 200, envelope({ ...reply(session), token }));
  });

  app.post('/api/v1/auth/workspaces/create', async (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    const body = (await readJson(req)) ?? {};
    if (scriptedFailure('workspaces/create', res)) return;
    const account = session.account;
    if (!account || session.state !== 'workspace_required') return fail(res, 409, 'invalid_login_state');
    if (!account.canProvisionFree || account.restricted) return fail(res, 403, 'owner_limit_reached');
    const name = String(body.workspace_name ?? '').trim();
    if (!name || [...name].length > 128) return fail(res, 400, 'invalid_registration_parameters');
    const existing = account.workspaces.find((workspace) => workspace.registrationId === body.registration_id);
    const workspace = existing ?? { uuid: `ws-${randomUUID()}`, name, registrationId: body.registration_id };
    if (!existing) account.workspaces.push(workspace);
    const token = issueToken(session, workspace);
    sendJson(res, 200, envelope({ ...reply(session), token }));
  });

  app.post('/api/v1/auth/register', async (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    const body = (await readJson(req)) ?? {};
    if (scriptedFailure('register', res)) return;
    const site = siteOf(body.deployment_id);
    if (!site) return fail(res, 400, 'invalid_site');
    if (!challengePasses(site, body.turnstile_token)) return fail(res, 400, 'challenge_failed');
    const { name, email, mobile, password, workspace_name: workspaceName, code } = body;
    if (![name, email, mobile, password, workspaceName, code, body.registration_id].every((value) => typeof value === 'string' && value !== '')) {
      return fail(res, 400, 'invalid_registration_parameters');
    }
    const sent = state.codes.get(mobile);
    if (!sent || sent.used || sent.code !== code) return fail(res, 400, 'sms_code_invalid');
    if (findAccount(email) || findAccount(mobile)) return fail(res, 409, 'account_registration_rejected');
    sent.used = true;
    const waitlist = state.sites.registration_mode === 'waitlist';
    const account = createAccount({
      username: email,
      email,
      mobile,
      name,
      password,
      waitlist: waitlist ? 'waiting' : null,
      registrationId: body.registration_id,
      pendingWorkspaceName: workspaceName,
      deploymentId: site.deployment_id,
    });
    session.account = account;
    session.deploymentId = site.deployment_id;
    afterIdentity(session);
    sendJson(res, 200, envelope(reply(session)));
  });

  app.post('/api/v1/auth/waitlist/activate', async (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    const body = (await readJson(req)) ?? {};
    if (scriptedFailure('waitlist/activate', res)) return;
    const account = session.account;
    if (!account || !['waitlist_queued', 'invite_required'].includes(session.state)) return fail(res, 409, 'invalid_login_state');
    const open = state.sites.registration_mode === 'open';
    if (!open && account.waitlist !== 'activated') {
      if (account.waitlist !== 'invited' || !account.inviteCode || String(body.invite_code ?? '').toUpperCase() !== account.inviteCode) {
        return fail(res, 400, 'invite_code_invalid');
      }
    }
    account.waitlist = null;
    if (account.workspaces.length === 0 && account.pendingWorkspaceName) {
      account.workspaces.push({ uuid: `ws-${randomUUID()}`, name: account.pendingWorkspaceName });
    }
    afterIdentity(session);
    sendJson(res, 200, envelope(reply(session)));
  });

  app.post('/api/v1/auth/logout', (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    Object.assign(session, { state: 'anonymous', account: null, deploymentId: null, enrollment: null, csrf: fresh('lb-csrf') });
    sendJson(res, 200, envelope(reply(session)));
  });

  // ── image captcha and SMS codes ────────────────────────────────────────────
  app.get('/api/v1/auth/captcha', (_req, res, { url }) => {
    if (scriptedFailure('captcha', res)) return;
    const deploymentId = url.searchParams.get('deployment_id');
    if (!siteOf(deploymentId)) return fail(res, 400, 'invalid_site');
    const picture = createCanvas(300, 240);
    const seed = randomBytes(1)[0];
    drawNoise(picture, seed);
    const shapes = [...SHAPE_NAMES].sort(() => randomBytes(1)[0] - 128);
    const slots = [[50, 50], [150, 60], [250, 50], [60, 180], [160, 170], [245, 185]].sort(() => randomBytes(1)[0] - 128);
    const placed = shapes.map((shape, index) => ({ shape, colour: COLOURS[index], x: slots[index][0], y: slots[index][1] }));
    for (const item of placed) drawShape(picture, item.shape, item.x, item.y, 20, item.colour);
    const targets = placed.slice(0, 3);
    const thumb = createCanvas(150, 40);
    targets.forEach((item, index) => drawShape(thumb, item.shape, 25 + index * 50, 20, 14, item.colour));
    const key = fresh('lb-captcha');
    state.captchas.set(key, { targets: targets.map(({ x, y }) => ({ x, y })), deploymentId, used: false });
    state.lastCaptchaKey = key;
    sendJson(res, 200, envelope({ captcha_key: key, image_base64: pngDataUrl(picture), thumb_base64: pngDataUrl(thumb) }));
  });

  app.post('/api/v1/auth/code', async (req, res) => {
    const session = postSession(req, res);
    if (!session) return;
    const body = (await readJson(req)) ?? {};
    if (state.smsFailure) {
      const { errorCode, status = 400 } = state.smsFailure;
      state.smsFailure = null;
      return fail(res, status, errorCode);
    }
    const mobile = String(body.mobile ?? '');
    if (!/^1[0-9]{10}$/.test(mobile) || body.country_code !== '86') return fail(res, 400, 'invalid_registration_parameters');
    const previous = state.codes.get(mobile);
    if (previous && Date.now() - previous.at < SMS_COOL_DOWN_MS) return fail(res, 429, 'sms_rate_limited');
    const captcha = state.captchas.get(String(body.captcha_key ?? ''));
    const dots = String(body.captcha_dots ?? '').split(',').map(Number);
    const solved =
      captcha &&
      !captcha.used &&
      captcha.deploymentId === body.deployment_id &&
      dots.length === captcha.targets.length * 2 &&
      captcha.targets.every((target, index) => Math.hypot(dots[index * 2] - target.x, dots[index * 2 + 1] - target.y) <= CAPTCHA_TOLERANCE);
    if (captcha) captcha.used = true;
    if (!solved) return sendJson(res, 200, envelope({ sent: false }));
    const code = String(randomBytes(4).readUInt32BE() % 1_000_000).padStart(6, '0');
    state.codes.set(mobile, { code, at: Date.now(), used: false });
    sendJson(res, 200, envelope({ sent: true }));
  });

  // ── the challenge stand-in ──────────────────────────────────────────────────
  app.get('/__loopback/challenge/api.js', (_req, res) => {
    if (state.challengeMode === 'unavailable') return fail(res, 404, 'not_found');
    res.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8', 'Cache-Control': 'no-store' });
    res.end(CHALLENGE_STAND_IN_SCRIPT);
  });
  app.post('/__loopback/challenge/token', async (req, res) => {
    const sitekey = (await readBody(req)).toString('utf8');
    if (state.challengeMode !== 'solve') return sendJson(res, 200, { token: null });
    const token = fresh('lb-challenge');
    state.challengeTokens.set(token, { sitekey, used: false, expired: false });
    sendJson(res, 200, { token });
  });
  app.post('/__loopback/challenge/expire', (_req, res) => {
    for (const entry of state.challengeTokens.values()) entry.expired = true;
    sendJson(res, 200, { ok: true });
  });

  // ── test controls ──────────────────────────────────────────────────────────
  app.post('/__test/native-auth/sites', async (req, res) => {
    state.sites = { ...structuredClone(DEFAULT_SITES), ...((await readJson(req)) ?? {}) };
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/native-auth/fail', async (req, res) => {
    const { path, errorCode, status, count = 1, expireSession = false } = (await readJson(req)) ?? {};
    for (let i = 0; i < count; i += 1) state.failures.push({ path, errorCode, status, expireSession });
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/native-auth/accounts', async (req, res) => {
    const account = createAccount((await readJson(req)) ?? {});
    sendJson(res, 200, { accountUuid: account.accountUuid, totpSecret: account.totpSecret });
  });
  app.post('/__test/native-auth/invite', async (req, res) => {
    const account = findAccount(((await readJson(req)) ?? {}).username);
    if (!account) return sendJson(res, 404, { ok: false });
    account.waitlist = 'invited';
    account.emailStatus = 'accepted';
    account.inviteCode = randomBytes(4).toString('hex').toUpperCase();
    for (const session of state.sessions.values()) if (session.account === account && session.state === 'waitlist_queued') session.state = 'invite_required';
    sendJson(res, 200, { code: account.inviteCode });
  });
  app.post('/__test/native-auth/expire-sessions', (_req, res) => {
    for (const session of state.sessions.values()) session.expired = true;
    sendJson(res, 200, { ok: true });
  });
  app.post('/__test/native-auth/sms-failure', async (req, res) => {
    state.smsFailure = (await readJson(req)) ?? null;
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/native-auth/last-code', (_req, res, { url }) => {
    sendJson(res, 200, { code: state.codes.get(url.searchParams.get('mobile') ?? '')?.code ?? null });
  });
  app.get('/__test/native-auth/captcha/:key', (_req, res, { params }) => {
    const key = params.key === 'last' ? state.lastCaptchaKey : params.key;
    const captcha = state.captchas.get(key ?? '');
    if (!captcha) return sendJson(res, 404, { ok: false });
    sendJson(res, 200, { key, targets: captcha.targets });
  });
  app.post('/__test/native-auth/challenge', async (req, res) => {
    state.challengeMode = ((await readJson(req)) ?? {}).mode ?? 'solve';
    sendJson(res, 200, { ok: true });
  });
  app.get('/__test/native-auth/state', (_req, res) => {
    const accounts = [...new Set(state.accounts.values())].map(({ password, totpSecret, inviteCode, ...rest }) => ({
      ...rest,
      mfaBound: Boolean(totpSecret),
    }));
    sendJson(res, 200, {
      accounts,
      sessions: [...state.sessions.values()].map(({ sid, state: loginState, deploymentId, expired }) => ({ sid, state: loginState, deploymentId, expired })),
      challengeTokens: [...state.challengeTokens.values()],
    });
  });
}

// Session shares: a fixed snapshot of a session's history reached by a token alone. Unknown
// tokens answer 404, expired ones 410; a short link is returned only when a test configures a
// short-link host.
import { randomBytes } from 'node:crypto';
import { envelope, readJson, sendJson } from '../server.mjs';
import { historyOf } from './session-history.mjs';

const TOKEN_HEADER = 'x-session-share-token';

function sharesOf(app) {
  app.state.shares ??= { byToken: new Map(), shortHost: null, fault: null };
  return app.state.shares;
}

// Answers depend on the token header: never cached, and never shared between tokens.
const PRIVATE = { 'Cache-Control': 'no-store', Vary: 'X-Session-Share-Token' };

function refuse(res, status, errorCode) {
  sendJson(res, status, envelope(null, { success: false, code: status, message: errorCode, errorCode }), PRIVATE);
}

function currentShare(app, req, res) {
  const shares = sharesOf(app);
  if (shares.fault) {
    const status = shares.fault;
    shares.fault = null;
    refuse(res, status, status === 404 ? 'share_not_found' : status === 410 ? 'share_expired' : 'internal_error');
    return undefined;
  }
  const token = String(req.headers[TOKEN_HEADER] ?? '');
  const share = shares.byToken.get(token);
  if (!share) return refuse(res, 404, 'share_not_found');
  if (share.expiresAt !== null && share.expiresAt <= Date.now()) return refuse(res, 410, 'share_expired');
  return share;
}

export function register(app) {
  app.post('/api/v1/sessions/:session_uuid/shares', async (req, res, { params, url }) => {
    const body = (await readJson(req)) ?? {};
    const base = url.searchParams.get('share_base_url') ?? '';
    const expires = body.expires_at === null || body.expires_at === undefined ? null : Date.parse(String(body.expires_at));
    if (expires !== null && (!Number.isFinite(expires) || expires <= Date.now())) return refuse(res, 400, 'invalid_expiry');
    const shares = sharesOf(app);
    const token = randomBytes(18).toString('base64url');
    const history = historyOf(app, params.session_uuid);
    const record = app.state.sessions?.get(params.session_uuid)?.record ?? {};
    const participants = record.participants ?? ['user:loopback-user', 'agent:loopback-agent'];
    shares.byToken.set(token, {
      sessionUuid: params.session_uuid,
      base,
      capturedAt: new Date().toISOString(),
      expiresAt: expires,
      messages: structuredClone(history.messages),
      sessionEvents: structuredClone(history.sessionEvents),
      replyRuns: structuredClone(history.replyRuns),
      session: { name: record.name ?? 'Checkout latency review', desc: record.desc ?? '', participant_ids: participants, created_by: record.created_by ?? 'user:loopback-user' },
      participantInfo: participants.map((id) => {
        const [kind, uuid] = id.split(':');
        return { kind, uuid, name: kind === 'agent' ? 'Loopback Agent' : 'Loopback User' };
      }),
    });
    const share = shares.byToken.get(token);
    sendJson(
      res,
      200,
      envelope({
        token,
        ...(shares.shortHost ? { short_url: `${shares.shortHost}/s/${token}` } : {}),
        captured_at: share.capturedAt,
        expires_at: expires === null ? null : new Date(expires).toISOString(),
      }),
    );
  });

  app.get('/api/v1/session-shares/current', (req, res) => {
    const share = currentShare(app, req, res);
    if (!share) return;
    sendJson(
      res,
      200,
      envelope({
        session: share.session,
        participant_info: share.participantInfo,
        captured_at: share.capturedAt,
        ...(share.expiresAt !== null ? { expires_at: new Date(share.expiresAt).toISOString() } : {}),
      }),
      PRIVATE,
    );
  });

  app.get('/api/v1/session-shares/current/messages', (req, res, { url }) => {
    const share = currentShare(app, req, res);
    if (!share) return;
    const limit = Math.min(200, Math.max(1, Number(url.searchParams.get('limit')) || 100));
    const before = url.searchParams.get('before_id');
    let end = share.messages.length;
    if (before) {
      const index = share.messages.findIndex((message) => String(message.id) === before);
      end = index < 0 ? 0 : index;
    }
    const start = Math.max(0, end - limit);
    const data = share.messages.slice(start, end);
    sendJson(
      res,
      200,
      envelope({
        data,
        session_events: share.sessionEvents,
        reply_runs: share.replyRuns,
        pageInfo: { hasMore: start > 0, nextBeforeID: start > 0 ? String(share.messages[start].id) : '' },
      }),
      PRIVATE,
    );
  });

  app.get('/api/v1/session-shares/current/attachments/:asset_uuid', (req, res, { params }) => {
    const share = currentShare(app, req, res);
    if (!share) return;
    res.writeHead(200, { 'Content-Type': 'image/svg+xml', ...PRIVATE });
    res.end(`<svg xmlns="http://www.w3.org/2000/svg" width="320" height="180"><rect width="320" height="180" fill="#3b6ea8"/><text x="16" y="96" fill="#fff">${params.asset_uuid.replace(/[^\w-]/g, '')}</text></svg>`);
  });

  /** {short_host} turns short links on; {fail: status} answers the next public request with it; {expire: token} ends a share now. */
  app.post('/__test/shares', async (req, res) => {
    const shares = sharesOf(app);
    const body = (await readJson(req)) ?? {};
    if (body.short_host !== undefined) shares.shortHost = body.short_host || null;
    if (body.fail !== undefined) shares.fault = Number(body.fail) || null;
    if (body.expire) {
      const share = shares.byToken.get(String(body.expire));
      if (share) share.expiresAt = Date.now();
    }
    sendJson(res, 200, { ok: true, tokens: [...shares.byToken.keys()] });
  });
}

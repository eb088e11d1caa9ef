// The HTTP client and the envelope layer in Chromium against the loopback backend.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { setUpBackendAccessSession } from './backend-access/session';

const session = setUpBackendAccessSession();
let page: Page;

beforeEach(async () => {
  await session.control('DELETE', '/__test/replies');
  page = await session.openPage();
  // The sinks record what reaches them, in order; the providers stand for the session store.
  await page.evaluate(() => {
    const { http, api } = (window as never as { __harness: typeof import('./backend-access/exposed') }).__harness;
    const log: string[] = [];
    Object.assign(window, { __sinkLog: log });
    http.setAuthExpiredNotifier(({ error }) => log.push(`session:${error.errorCode}`));
    http.setErrorNotifier(({ error }) => log.push(`toast:${error.errorCode ?? error.kind}`));
    http.setAcceptLanguageProvider(() => 'en');
    api.setEnvelopeTokenProvider(() => 'token-1');
    api.setEnvelopeWorkspaceProvider(() => 'ws-1');
  });
});

type Harness = typeof import('./backend-access/exposed');
interface Outcome {
  value?: unknown;
  error?: Record<string, unknown>;
  sinks: string[];
}

/** Runs a call in the page and reports its value or its HttpError fields, and the sink log. */
function run(body: string, arg: unknown = null): Promise<Outcome> {
  return page.evaluate(
    async ([source, input]) => {
      const h = (window as never as { __harness: Harness }).__harness;
      const sinks = (window as never as { __sinkLog: string[] }).__sinkLog;
      const call = new Function('h', 'input', `return (async () => { ${source} })();`) as (h: Harness, input: unknown) => Promise<unknown>;
      try {
        return { value: await call(h, input), sinks: [...sinks] };
      } catch (e) {
        const error = e as Record<string, unknown>;
        const fields = ['name', 'message', 'kind', 'status', 'code', 'errorCode', 'traceId', 'retryAfterSeconds', 'translationKey', 'notify'];
        return { error: Object.fromEntries(fields.map((f) => [f, error[f]])), sinks: [...sinks] };
      }
    },
    [body, arg] as const,
  );
}

const script = (reply: Record<string, unknown>) => session.control('PUT', '/__test/replies', reply);
const answered = () => session.control('GET', '/__test/replies/log') as Promise<Array<{ headers: Record<string, string>; body: string }>>;

describe('envelope requests in the browser', () => {
  it('a 401 "expired_auth_token" reaches the session-expired sink before the toast', async () => {
    await script({ path: '/api/v1/current', status: 401, envelope: { success: false, code: 401, message: 'expired', errorCode: 'expired_auth_token', traceId: 'trace-9' } });
    const outcome = await run('return h.api.fetchCurrentUser();');
    expect(outcome.error).toMatchObject({ name: 'HttpError', kind: 'auth', status: 401, errorCode: 'expired_auth_token', traceId: 'trace-9' });
    expect(outcome.sinks).toEqual(['session:expired_auth_token', 'toast:expired_auth_token']);
  });

  it('an envelope failure inside a 200 reply with another 401 code only toasts', async () => {
    await script({ path: '/api/v1/current', envelope: { success: false, code: 401, message: 'who?', errorCode: 'not_a_member' } });
    const outcome = await run('return h.api.fetchCurrentUser();');
    expect(outcome.error).toMatchObject({ kind: 'auth', message: 'who?', translationKey: null });
    expect(outcome.sinks).toEqual(['toast:not_a_member']);
  });

  it('sends the session headers and the language, and reads content', async () => {
    await script({ path: '/api/v1/sessions', method: 'POST', envelope: { content: { session_uuid: 's-1' } } });
    const outcome = await run('return h.api.createSession({ title: "x" });');
    expect(outcome.value).toEqual({ session_uuid: 's-1' });
    const [request] = await answered();
    expect(request?.headers).toMatchObject({ 'x-ai-auth-token': 'token-1', 'x-workspace-uuid': 'ws-1', 'accept-language': 'en', 'content-type': 'application/json' });
    expect(request?.body).toBe('{"title":"x"}');
  });

  it('keeps the session headers from another origin', async () => {
    const otherOrigin = session.backendUrl().replace('127.0.0.1', 'localhost');
    await script({ path: '/elsewhere', envelope: { content: 1 } });
    await run('return h.api.requestEnvelope(input);', `${otherOrigin}/elsewhere`);
    const [request] = await answered();
    expect(request?.headers['x-ai-auth-token']).toBeUndefined();
    expect(request?.headers['x-workspace-uuid']).toBeUndefined();
  });

  it('reads Retry-After and the trace id header of a real error reply', async () => {
    await script({ path: '/api/v1/agents', status: 429, headers: { 'Retry-After': '1.2', 'X-Trace-Id': 'hdr-trace' }, body: 'slow down' });
    const outcome = await run('return h.api.fetchAgentList({ page: 1 });');
    expect(outcome.error).toMatchObject({ kind: 'http', status: 429, retryAfterSeconds: 2, traceId: 'hdr-trace', message: '请求失败: 429' });
  });

  it('times out a stalled body and never toasts a cancelled request', async () => {
    await script({ path: '/api/v1/agents/available', pieces: ['{"success":'], stall: true });
    const timedOut = await run('return h.http.httpClient.get("/api/v1/agents/available", { timeoutMs: 300 });');
    expect(timedOut.error).toMatchObject({ kind: 'timeout', message: '请求超时' });
    expect(timedOut.sinks).toEqual(['toast:timeout']);
    await script({ path: '/api/v1/agents/statuses', delayMs: 5000, envelope: {} });
    const cancelled = await run('const c = new AbortController(); setTimeout(() => c.abort(), 100); return h.api.getAgentsStatuses({}, { signal: c.signal });');
    expect(cancelled.error).toMatchObject({ kind: 'cancelled' });
    expect(cancelled.sinks).toEqual(['toast:timeout']);
  });
});

describe('JSON Lines streams in the browser', () => {
  it('parses lines split across slow pieces, multi-byte characters included, and a last line without newline', async () => {
    const text = '{"t":"你好"}\n{"n":1}\n{"last":true}';
    const bytes = Buffer.from(text, 'utf8');
    // Cut inside the first Chinese character and inside the second line.
    const pieces = [bytes.subarray(0, 8), bytes.subarray(8, 19), bytes.subarray(19)].map((b) => b.toString('base64'));
    await script({ path: '/api/v1/sessions/s1/stream', method: 'POST', pieces, piecesEncoding: 'base64', pieceDelayMs: 50 });
    const outcome = await run('const out = []; for await (const line of h.api.streamSessionEvents({ session_uuid: "s1" }, { after: 0 })) out.push(line); return out;');
    expect(outcome.value).toEqual([{ t: '你好' }, { n: 1 }, { last: true }]);
  });

  it('delivers the complete lines of a cut stream, then fails with the read failure', async () => {
    await script({ path: '/api/v1/sessions/s2/stream', method: 'POST', pieces: ['{"a":1}\n{"a":2}\n', '{"a":'], pieceDelayMs: 100, cut: true });
    const outcome = await run(
      'const out = []; try { for await (const line of h.api.streamSessionEvents({ session_uuid: "s2" })) out.push(line); } catch (e) { return { out, kind: e.kind }; } return { out };',
    );
    expect(outcome.value).toEqual({ out: [{ a: 1 }, { a: 2 }], kind: 'stream' });
  });
});

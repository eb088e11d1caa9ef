import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { configureHttpClient, isHttpError, setErrorNotifier, type HttpError } from '../http';
import { resetHttpClientSettings } from '../http/settings';
import { headerPairs, jsonReply, stubFetch } from '../http/testSupport';
import {
  envelopeHeaders,
  requestEnvelope,
  requestOptionalEnvelope,
  setEnvelopeTokenProvider,
  setEnvelopeWorkspaceProvider,
  streamEnvelopeJsonLines,
} from './envelope';
import { fillPathTemplate } from './pathTemplate';

const ok = (content: unknown) => ({ success: true, code: 0, message: 'ok', content, errorCode: '', traceId: 't' });
let toasts: HttpError[];

beforeEach(() => {
  toasts = [];
  configureHttpClient({ getApiBaseUrl: () => 'https://api.example.com', isDesktopShell: () => false });
  setErrorNotifier(({ error }) => toasts.push(error));
  setEnvelopeTokenProvider(() => 'session-token');
  setEnvelopeWorkspaceProvider(() => 'ws-1');
});
afterEach(() => {
  vi.unstubAllGlobals();
  resetHttpClientSettings();
  setErrorNotifier(null);
  setEnvelopeTokenProvider(null);
  setEnvelopeWorkspaceProvider(null);
});

async function failure(promise: Promise<unknown>): Promise<HttpError> {
  const error = await promise.catch((e: unknown) => e);
  if (!isHttpError(error)) throw new Error('expected an HttpError');
  return error;
}

describe('requestEnvelope', () => {
  it.each([
    [ok(null), null],
    [{ success: true, code: 200, content: { a: 1 } }, { a: 1 }],
    [{ success: true, code: 0 }, null],
  ])('%j resolves with its content', async (reply, content) => {
    stubFetch(() => jsonReply(200, reply));
    await expect(requestEnvelope('/api/v1/x')).resolves.toEqual(content);
  });

  it('takes the content from the envelope itself, never from a "__proto__" key of it', async () => {
    stubFetch(() => new Response('{"success": true, "code": 0, "__proto__": {"content": {"smuggled": true}}}', { headers: { 'Content-Type': 'application/json' } }));
    await expect(requestEnvelope('/api/v1/x')).resolves.toBeNull();
  });

  it.each([
    ['code 400 with success', { success: true, code: 400, content: 1 }, { message: 'Vorn API 请求失败', translationKey: 'httpError.business', kind: 'business' }],
    ['success false with a message', { success: false, code: 200, message: 'x' }, { message: 'x', translationKey: null, kind: 'unknown' }],
    ['expired session', { success: false, code: 401, message: 'gone', errorCode: 'expired_auth_token', traceId: 'tr' }, { kind: 'auth', status: 401, errorCode: 'expired_auth_token', traceId: 'tr', url: 'https://api.example.com/api/v1/x', method: 'GET' }],
    ['permission code', { success: false, code: 403, message: 'no', errorCode: 'permission_denied' }, { kind: 'permission' }],
    ['not found code', { success: false, code: 400, message: 'no', errorCode: 'session_not_found' }, { kind: 'notFound' }],
    ['other code', { success: false, code: 500, message: 'no', errorCode: 'invalid_request_body' }, { kind: 'business' }],
    ['not an object', [1, 2], { kind: 'business', message: 'Vorn API 请求失败' }],
    ['success as text', { success: 'true', code: 0 }, { kind: 'business' }],
  ])('%s fails', async (_name, reply, expected) => {
    stubFetch(() => jsonReply(200, reply));
    expect(await failure(requestEnvelope('/api/v1/x'))).toMatchObject(expected);
    expect(toasts).toHaveLength(1);
  });

  it('fails a 204 reply as a business failure with the default message', async () => {
    stubFetch(() => new Response(null, { status: 204 }));
    expect(await failure(requestEnvelope('/api/v1/x'))).toMatchObject({ kind: 'business', message: 'Vorn API 请求失败' });
  });

  it('sends the session headers, cookies and merged toast options', async () => {
    const calls = stubFetch(() => jsonReply(200, { success: false, code: 409, message: 'c', errorCode: 'conflict' }));
    await failure(
      requestEnvelope('/api/v1/x', { method: 'POST', body: { a: 1 }, suppressErrorToastCodes: ['a'] }, { suppressErrorToastCodes: ['conflict'] }),
    );
    expect(toasts).toEqual([]);
    expect(calls[0]?.init.credentials).toBe('include');
    expect(headerPairs(calls[0])).toEqual([
      ['x-ai-auth-token', 'session-token'],
      ['x-workspace-uuid', 'ws-1'],
      ['Accept', 'application/json'],
      ['Content-Type', 'application/json'],
    ]);
  });

  it('lets the options override the session and the request silence the toast', async () => {
    const calls = stubFetch(() => jsonReply(200, { success: false, code: 500, message: 'm' }));
    await failure(requestEnvelope('/api/v1/x', { showErrorToast: false }, { authToken: 'other', workspaceUuid: 'ws-2', showErrorToast: true }));
    expect(toasts).toEqual([]);
    expect(headerPairs(calls[0]).slice(0, 2)).toEqual([
      ['x-ai-auth-token', 'other'],
      ['x-workspace-uuid', 'ws-2'],
    ]);
  });
});

describe('requestOptionalEnvelope', () => {
  it.each([
    [{ plain: true }, { plain: true }],
    [{ success: true, code: 0, content: 5 }, { success: true, code: 0, content: 5 }],
    [ok(7), 7],
  ])('%j gives %j', async (reply, expected) => {
    stubFetch(() => jsonReply(200, reply));
    await expect(requestOptionalEnvelope('/x')).resolves.toEqual(expected);
  });
  it('fails a full envelope that failed', async () => {
    stubFetch(() => jsonReply(200, { ...ok(null), success: false, message: 'bad' }));
    expect(await failure(requestOptionalEnvelope('/x'))).toMatchObject({ message: 'bad' });
  });
});

describe('envelopeHeaders', () => {
  it('adds only the values that are present', () => {
    setEnvelopeTokenProvider(() => '');
    setEnvelopeWorkspaceProvider(() => null);
    expect(envelopeHeaders({}, { A: '1' })).toEqual({ a: '1' });
    expect(envelopeHeaders({ authToken: 'x' })).toEqual({ 'x-ai-auth-token': 'x' });
  });
  it('adds no session header for a service with its own session', () => {
    setEnvelopeTokenProvider(() => 'token');
    setEnvelopeWorkspaceProvider(() => 'ws');
    expect(envelopeHeaders({ sessionHeaders: false, authToken: 'x' }, { 'X-Vorn-Auth-CSRF': 'c' })).toEqual({ 'x-vorn-auth-csrf': 'c' });
  });
});

describe('streamEnvelopeJsonLines', () => {
  it('streams lines with the envelope headers', async () => {
    const calls = stubFetch(() => new Response('{"type":"a"}\n{"type":"b"}'));
    const seen: unknown[] = [];
    for await (const line of streamEnvelopeJsonLines('/api/v1/me/stream', { method: 'POST', body: { skip_history: true } })) seen.push(line);
    expect(seen).toEqual([{ type: 'a' }, { type: 'b' }]);
    expect(headerPairs(calls[0])[0]).toEqual(['x-ai-auth-token', 'session-token']);
    expect(calls[0]?.init.credentials).toBe('include');
  });
});

describe('fillPathTemplate', () => {
  it.each([
    ['/api/v1/sessions/{session_uuid}', { session_uuid: 'a/b c' }, '/api/v1/sessions/a%2Fb%20c'],
    ['/a/{x}/b/{y}', { x: 1, y: 'z' }, '/a/1/b/z'],
  ])('%s', (template, params, expected) => {
    expect(fillPathTemplate(template, params)).toBe(expected);
  });
  it.each([[{}], [{ session_uuid: '' }]])('fails on a missing parameter %j', (params) => {
    expect(() => fillPathTemplate('/s/{session_uuid}', params)).toThrow('缺少路径参数: session_uuid');
  });
  it.each(['.', '..'])('refuses the dot segment %j, which would leave the path', (value) => {
    expect(() => fillPathTemplate('/s/{session_uuid}/messages', { session_uuid: value })).toThrow('路径参数无效: session_uuid');
  });
});

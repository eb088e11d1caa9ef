import { describe, expect, it } from 'vitest';

import { HttpError, isAuthExpiredError, parseRetryAfterSeconds } from './HttpError';
import { makeHttpError } from './makeHttpError';
import { errorMetaLine, messageWithCode } from './errorText';

describe('parseRetryAfterSeconds', () => {
  it.each([
    ['1.2', 2],
    ['0', 0],
    [' 30 ', 30],
    ['-1', null],
    ['Wed, 21 Oct 2015 07:28:00 GMT', null],
    ['', null],
    ['soon', null],
    [null, null],
  ] as const)('%j gives %j', (header, seconds) => {
    expect(parseRetryAfterSeconds(header)).toBe(seconds);
  });
});

const reply = (status: number, headers: Record<string, string> = {}) => ({
  status,
  statusText: 'x',
  headers: new Headers(headers),
});
const base = { message: '请求失败: 400', translationKey: 'httpError.requestFailedWithStatus' as const, method: 'GET', url: '/x' };

describe('makeHttpError kinds', () => {
  it.each([
    ['401 without code', { reply: reply(401) }, 'auth'],
    ['200 envelope with expired code', { reply: reply(200), body: { code: 200, errorCode: 'invalid_auth_token' } }, 'auth'],
    ['403', { reply: reply(403) }, 'permission'],
    ['permission_denied', { reply: reply(400), body: { errorCode: 'permission_denied' } }, 'permission'],
    ['404 without code', { reply: reply(404), body: {} }, 'notFound'],
    ['session_not_found', { reply: reply(400), body: { errorCode: 'session_not_found' } }, 'notFound'],
    ['other code', { reply: reply(400), body: { errorCode: 'invalid_request_body' } }, 'business'],
    ['500 without code', { reply: reply(500), body: 'oops' }, 'http'],
    ['envelope without reply or message', { translationKey: 'httpError.business' as const, body: { code: 500 } }, 'business'],
    ['envelope with message only', { translationKey: 'httpError.business' as const, body: { code: 500, message: 'm' } }, 'unknown'],
    ['timeout', { translationKey: 'httpError.timeout' as const }, 'timeout'],
    ['cancelled', { translationKey: 'httpError.cancelled' as const }, 'cancelled'],
    ['network', { translationKey: 'httpError.network' as const }, 'network'],
    ['stream', { translationKey: 'httpError.streamUnavailable' as const, reply: reply(200) }, 'stream'],
  ] as const)('%s → %s', (_name, extra, kind) => {
    expect(makeHttpError({ ...base, ...extra }).kind).toBe(kind);
  });

  it('reads code, error code, message and trace id from the body, else from the reply', () => {
    const fromBody = makeHttpError({
      ...base,
      reply: reply(400, { 'X-Trace-Id': 'header-trace', 'Retry-After': '1.2' }),
      body: { code: '4001', errorCode: '  ', error: ' bad ', traceId: 'body-trace' },
    });
    expect(fromBody).toMatchObject({
      code: '4001', errorCode: null, backendMessage: 'bad', message: 'bad', traceId: 'body-trace',
      retryAfterSeconds: 2, translationKey: null, status: 400,
    });
    const fromReply = makeHttpError({ ...base, reply: reply(502, { 'X-Trace-Id': ' t1 ' }), body: 'text' });
    expect(fromReply).toMatchObject({ code: 502, traceId: 't1', message: '请求失败: 400', translationKey: 'httpError.requestFailedWithStatus' });
    expect(fromReply.name).toBe('HttpError');
  });

  it.each([
    [{}, true],
    [{ showErrorToast: false }, false],
    [{ suppressErrorToastCodes: [' permission_denied '] }, false],
    [{ suppressErrorToastCodes: ['other'] }, true],
  ])('notify with %j is %s', (options, notify) => {
    expect(makeHttpError({ ...base, reply: reply(403), body: { errorCode: 'permission_denied' }, ...options }).notify).toBe(notify);
  });

  it('never notifies a cancellation', () => {
    expect(makeHttpError({ ...base, translationKey: 'httpError.cancelled', showErrorToast: true }).notify).toBe(false);
  });
});

describe('isAuthExpiredError', () => {
  it.each([
    [401, 'expired_auth_token', true],
    ['401', 'missing_auth_token', true],
    [401, ' invalid_auth_token ', true],
    [401, 'permission_denied', false],
    [403, 'expired_auth_token', false],
  ] as const)('code %j with %s', (code, errorCode, expected) => {
    const error = makeHttpError({ ...base, body: { code, errorCode } });
    expect(isAuthExpiredError(error)).toBe(expected);
  });
  it('is false for other errors', () => expect(isAuthExpiredError(new Error('x'))).toBe(false));
});

describe('messageWithCode and errorMetaLine', () => {
  const withCode = (body: object) => makeHttpError({ ...base, reply: reply(400), body });
  it.each([
    [{ message: 'Denied', errorCode: 'permission_denied' }, undefined, 'Denied：permission_denied'],
    [{ errorCode: 'x_failed' }, 'Fallback', 'Fallback：x_failed'],
    [{}, 'Fallback', 'Fallback：400'],
    [{ message: 'Denied: permission_denied', errorCode: 'permission_denied' }, undefined, 'Denied: permission_denied'],
    [{ message: 'Denied：permission_denied', errorCode: 'permission_denied' }, undefined, 'Denied：permission_denied'],
  ])('%j', (body, fallback, expected) => {
    expect(messageWithCode(withCode(body), fallback)).toBe(expected);
  });
  it('leaves the code off when asked', () => {
    expect(messageWithCode(withCode({ message: 'm', errorCode: 'c' }), '', { includeCode: false })).toBe('m');
  });
  it.each([
    [{ errorCode: 'c', traceId: 't' }, undefined, 'c · Trace ID t'],
    [{ traceId: 't' }, '追踪 ID', '追踪 ID t'],
    [{ errorCode: 'c' }, undefined, 'c'],
    [{}, undefined, null],
  ])('meta line of %j', (body, label, expected) => {
    expect(errorMetaLine(withCode(body), label)).toBe(expected);
  });
  it('is an Error', () => expect(withCode({})).toBeInstanceOf(HttpError));
});

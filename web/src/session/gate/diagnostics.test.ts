import { describe, expect, it } from 'vitest';

import { HttpError } from '../../http';

type HttpErrorInit = ConstructorParameters<typeof HttpError>[0];
import { httpErrorDiagnostics, traceIdOfDiagnostics, withoutQueries } from './diagnostics';

function httpError(init: Partial<HttpErrorInit>): HttpError {
  return new HttpError({
    message: '请求超时',
    kind: 'timeout',
    status: null,
    statusText: null,
    code: null,
    errorCode: null,
    backendMessage: null,
    traceId: null,
    retryAfterSeconds: null,
    translationKey: 'httpError.timeout',
    data: undefined,
    method: 'GET',
    url: 'https://api.example/api/v1/current?id_code=secret#x',
    notify: false,
    ...init,
  });
}

describe('bootstrap diagnostics', () => {
  it('a time-out names the path without its query', () => {
    expect(httpErrorDiagnostics(httpError({ cause: new TypeError('aborted') }))).toBe(
      ['message: 请求超时', 'kind: timeout', 'method: GET', 'url: https://api.example/api/v1/current', 'cause: TypeError: aborted'].join('\n'),
    );
  });

  it('a backend failure carries status, codes and trace id', () => {
    const text = httpErrorDiagnostics(
      httpError({ kind: 'auth', status: 401, statusText: 'Unauthorized', code: 401, errorCode: 'expired_auth_token', backendMessage: 'expired', traceId: 't-1', url: '/api/v1/current?x=1' }),
    );
    expect(text).toContain('message: expired：expired_auth_token\n');
    expect(text).toContain('status: 401 Unauthorized\ncode: 401\nerrorCode: expired_auth_token\ntraceId: t-1');
    expect(text).toContain('url: /api/v1/current');
    expect(traceIdOfDiagnostics(text)).toBe('t-1');
  });

  it('a refused exchange shows neither the id code nor any other query, the cause line included', () => {
    const url = 'https://api.example/api/v1/auth/token?id_code=lb-code-1&site_api_url=x';
    const text = httpErrorDiagnostics(
      httpError({
        kind: 'network',
        message: `网络请求失败 ${url}`,
        url,
        cause: new Error(`url is outside the scope: ${url}#frag (see "vorn://auth/callback?idCode=c2")`),
      }),
    );
    expect(text).not.toMatch(/lb-code-1|idCode|id_code|site_api_url|frag/);
    expect(text).toContain('url: https://api.example/api/v1/auth/token\n');
    expect(text).toContain('cause: Error: url is outside the scope: https://api.example/api/v1/auth/token (see "vorn://auth/callback")');
  });

  it.each([
    ['https://h/p?a=1#b', 'https://h/p'],
    ['GET /api/v1/current?token=t failed', 'GET /api/v1/current failed'],
    ['vorn://auth/callback?idCode=c', 'vorn://auth/callback'],
    ['at (https://h/x.js?v=2:1:3)', 'at (https://h/x.js)'],
    ['two: /a?x=1 and //h/b#y', 'two: /a and //h/b'],
    ['no address? none.', 'no address? none.'],
    ['请求失败: 404', '请求失败: 404'],
  ])('cuts the queries out of %s', (text, expected) => {
    expect(withoutQueries(text)).toBe(expected);
  });

  it.each([
    [new Error('plain', { cause: 'why' }), 'message: plain\ncause: why'],
    [new Error('bad /api/v1/auth/token?id_code=c', { cause: 'at https://h/x?id_code=c' }), 'message: bad /api/v1/auth/token\ncause: at https://h/x'],
    ['not an error', null],
  ])('other failures: %s', (error, expected) => {
    expect(httpErrorDiagnostics(error)).toBe(expected);
  });

  it('finds no trace id without its line', () => {
    expect(traceIdOfDiagnostics('message: x\nkind: network')).toBeNull();
    expect(traceIdOfDiagnostics(null)).toBeNull();
  });
});

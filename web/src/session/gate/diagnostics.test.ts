import { describe, expect, it } from 'vitest';

import { HttpError } from '../../http';

type HttpErrorInit = ConstructorParameters<typeof HttpError>[0];
import { httpErrorDiagnostics, traceIdOfDiagnostics } from './diagnostics';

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

  it.each([
    [new Error('plain', { cause: 'why' }), 'message: plain\ncause: why'],
    ['not an error', null],
  ])('other failures: %s', (error, expected) => {
    expect(httpErrorDiagnostics(error)).toBe(expected);
  });

  it('finds no trace id without its line', () => {
    expect(traceIdOfDiagnostics('message: x\nkind: network')).toBeNull();
    expect(traceIdOfDiagnostics(null)).toBeNull();
  });
});

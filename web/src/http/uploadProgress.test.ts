import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { httpClient } from './httpClient';
import { configureHttpClient, resetHttpClientSettings } from './settings';
import { jsonReply, stubFetch } from './testSupport';
import { knownBodySize, type UploadProgress } from './uploadProgress';

beforeEach(() => configureHttpClient({ getApiBaseUrl: () => 'https://api.example.com', isDesktopShell: () => false }));
afterEach(() => resetHttpClientSettings());

describe('upload progress', () => {
  it.each([
    ['text, in UTF-8 bytes', 'héllo', 6],
    ['a blob', new Blob(['abcd']), 4],
    ['bytes', new Uint8Array(9), 9],
    ['an array buffer', new ArrayBuffer(3), 3],
    ['URL parameters', new URLSearchParams({ a: 'b c' }), 5],
    ['a stream', new ReadableStream(), null],
  ] as const)('knows the size of %s', (_, body, size) => {
    expect(knownBodySize(body as BodyInit)).toBe(size);
  });

  it('counts a form by its fields and files', () => {
    const form = new FormData();
    form.append('name', 'é');
    form.append('file', new Blob(['12345']), 'f.txt');
    expect(knownBodySize(form)).toBe(7);
  });

  it('the browser reports a body once, after the reply, and nothing for a request without one', async () => {
    stubFetch(() => jsonReply(200, {}));
    const progress: UploadProgress[] = [];
    await httpClient.post('/up', { body: new Blob(['abcdef']), onUploadProgress: (p) => progress.push(p) });
    await httpClient.get('/down', { onUploadProgress: (p) => progress.push(p) });
    expect(progress).toEqual([{ loaded: 6, total: 6 }]);
  });

  it('the browser reports nothing for a request that fails before its reply', async () => {
    stubFetch(() => new Error('offline'));
    const progress: UploadProgress[] = [];
    await httpClient.post('/up', { body: 'x', onUploadProgress: (p) => progress.push(p), showErrorToast: false }).catch(() => undefined);
    expect(progress).toEqual([]);
  });
});

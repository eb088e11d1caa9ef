import { describe, expect, it } from 'vitest';

import { buildRequestUrl, isApiOrigin } from './url';

describe('buildRequestUrl', () => {
  it.each([
    ['https://other.example.com/x', 'https://api.example.com', undefined, 'https://other.example.com/x'],
    ['//cdn.example.com/a', 'https://api.example.com', undefined, '//cdn.example.com/a'],
    ['/api/v1/agents', 'https://api.example.com/', undefined, 'https://api.example.com/api/v1/agents'],
    ['api/v1/agents', 'https://api.example.com', undefined, 'https://api.example.com/api/v1/agents'],
    ['/api/v1/agents', '/api', undefined, '/api/v1/agents'],
    ['v1/agents', '/api', undefined, '/api/v1/agents'],
    ['/api', '/api/', undefined, '/api'],
    ['/apiary/x', '/api', undefined, '/api/apiary/x'],
    ['/api/v1/agents', '', undefined, '/api/v1/agents'],
    ['/x', '', { page: 2, tag: ['a', null, 'b'], skip: null, none: undefined, flag: false }, '/x?page=2&tag=a&tag=b&flag=false'],
    ['/x?a=1#frag', '', { b: 'c d' }, '/x?a=1&b=c+d#frag'],
  ] as const)('%s under %s', (path, base, query, expected) => {
    expect(buildRequestUrl(path, base, query)).toBe(expected);
  });
});

describe('isApiOrigin', () => {
  it.each([
    ['/api/v1/x', '', true],
    ['/api/v1/x', '/api', true],
    ['https://api.example.com/api/v1/x', 'https://api.example.com', true],
    ['https://evil.example.com/api/v1/x', 'https://api.example.com', false],
    ['http://api.example.com/api/v1/x', 'https://api.example.com', false],
    ['https://evil.example.com/x', '', false],
    ['//evil.example.com/x', '', false],
    ['javascript:alert(1)', '', false],
    ['data:text/plain,x', '/', false],
  ] as const)('%s against %s', (url, base, expected) => {
    expect(isApiOrigin(url, base)).toBe(expected);
  });

  // What the session headers follow is where the built URL resolves, not how its text looks.
  it.each([
    ['/api/v1/x', '/', true],
    ['\\evil.com/x', '/', false],
    ['/\\evil.com/x', '', false],
    ['\\\\evil.com/x', '/api', true],
    ['//evil.com', '/', false],
    ['//evil.com/x', '/api', false],
    ['/%5Cevil.com', '/', true],
    ['/%5C%5Cevil.com/x', '/', true],
    ['https://evil.com/x', '/', false],
    ['HTTPS://EVIL.COM/x', '/api', false],
    ['http://page.invalid.evil.com/x', '/', false],
    ['https://api.example.com:8443/x', 'https://api.example.com', false],
    ['\\evil.com/x', 'https://api.example.com', true],
    ['javascript:alert(1)', '/', true],
  ] as const)('the built request for %s under base %s keeps session headers: %s', (path, base, expected) => {
    expect(isApiOrigin(buildRequestUrl(path, base), base)).toBe(expected);
  });
});

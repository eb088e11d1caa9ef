import { describe, expect, it } from 'vitest';

import { isAuthPagePath, parseBootstrapParams, scopeIdFromUrl, sessionScopeIdOf, withSessionScopeParam, withoutSessionParams } from './scopeAddress';

describe('parseBootstrapParams', () => {
  it.each([
    ['only session_scope', '/agents?session_scope=a:b', { sessionScopeId: 'a:b', urlChanged: false, nextLocation: '/agents?session_scope=a:b' }],
    ['blank sessionScope skipped', '/x?sessionScope=%20&session_scope=x:y', { sessionScopeId: 'x:y', urlChanged: false }],
    [
      'idCode removed, sessionScope kept',
      '/agents?idCode=c1&sessionScope=s:w#frag',
      { idCode: 'c1', sessionScopeId: 's:w', urlChanged: true, nextLocation: '/agents?sessionScope=s%3Aw#frag' },
    ],
    [
      'every one-time name removed',
      '/?id_code=c&console_api=https%3A%2F%2Fapi.example&deployment_id=d&workspaceUuid=w&keep=1',
      { idCode: 'c', siteApiUrl: 'https://api.example', deploymentId: 'd', workspaceUuid: 'w', urlChanged: true, nextLocation: '/?keep=1' },
    ],
    ['first name wins', '/?idCode=A&id_code=B&workspace_uuid=W1&workspaceUuid=W2', { idCode: 'A', workspaceUuid: 'W1' }],
    ['blank first name falls to the second', '/?idCode=++&id_code=B', { idCode: 'B', urlChanged: true, nextLocation: '/' }],
    [
      'callback link',
      'vorn://auth/callback?idCode=z&consoleApi=https://c.example/api',
      { idCode: 'z', siteApiUrl: 'https://c.example/api', urlChanged: true },
    ],
    ['nothing at all', '/agents', { idCode: null, sessionScopeId: null, urlChanged: false, nextLocation: '/agents' }],
  ])('%s', (_name, url, expected) => {
    expect(parseBootstrapParams(url)).toMatchObject(expected);
  });
});

describe('scope ids and addresses', () => {
  it.each([
    [' s ', ' w ', 's:w'],
    ['', 'w', null],
    ['s', null, null],
  ])('sessionScopeIdOf(%j, %j) = %j', (site, workspace, expected) => {
    expect(sessionScopeIdOf(site, workspace)).toBe(expected);
  });

  it.each([
    ['/a?session_scope=a:b', 'a:b', '/a?sessionScope=a%3Ab'],
    ['https://host.example/a?x=1#h', 's:w', '/a?x=1&sessionScope=s%3Aw#h'],
    ['/a?sessionScope=old', null, '/a'],
    ['/a?sessionScope=old', '  ', '/a'],
  ])('withSessionScopeParam(%j, %j)', (url, id, expected) => {
    expect(withSessionScopeParam(url, id)).toBe(expected);
  });

  it('reads the scope under either name', () => {
    expect(scopeIdFromUrl('/a?session_scope=a:b')).toBe('a:b');
    expect(scopeIdFromUrl('/a')).toBeNull();
  });

  it('drops every session parameter for a fresh sign-in', () => {
    expect(withoutSessionParams('/agents?idCode=1&sessionScope=s:w&session_scope=t&x=2')).toBe('/agents?x=2');
  });

  it.each([
    ['/login', true],
    ['/register///', true],
    ['/login/x', false],
    ['/agents', false],
  ])('isAuthPagePath(%j)', (path, expected) => {
    expect(isAuthPagePath(path)).toBe(expected);
  });
});

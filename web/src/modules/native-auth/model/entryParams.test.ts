import { describe, expect, it } from 'vitest';

import { authModeOf, otherPageHref, readEntryParams, safeReturnTo } from './entryParams';

const ORIGIN = 'https://pelisk.example';

describe('entry parameters', () => {
  it.each([
    ['/login', 'login'],
    ['/register', 'register'],
    ['/register//', 'register'],
    ['/register/x', 'login'],
  ])('%s is the %s page', (path, mode) => {
    expect(authModeOf(path)).toBe(mode);
  });

  it.each([
    ['/agents?x=1#h', '/agents?x=1#h'],
    [`${ORIGIN}/agents/7`, '/agents/7'],
    ['https://evil.example/agents', null],
    ['//evil.example/agents', null],
    ['/register', null],
    ['/login/', null],
    ['javascript:alert(1)', null],
    ['', null],
  ])('return_to %j → %j', (value, expected) => {
    expect(safeReturnTo(value, ORIGIN)).toBe(expected);
  });

  it('keeps an invitation link’s first 254 and 128 characters and cleans them from the address', () => {
    const username = ` Ann@Example.COM${'x'.repeat(300)}`;
    const code = 'C'.repeat(200);
    const entry = readEntryParams('/login', `?deployment_id=site-b&username=${encodeURIComponent(username)}&invite_code=${code}&return_to=%2Fagents`, ORIGIN);
    expect(entry.username).toBe(username.slice(0, 254));
    expect(entry.invitation).toEqual({ code: 'C'.repeat(128), registration: null, username: username.slice(0, 254).trim().toLowerCase() });
    expect(entry.cleanedSearch).toBe('?deployment_id=site-b&return_to=%2Fagents');
    expect(entry.requestedSite).toBe('site-b');
    expect(entry.returnTo).toBe('/agents');
  });

  it('reads no invitation on the registration page and leaves its address alone', () => {
    const entry = readEntryParams('/register', '?username=ann&invite_code=X', ORIGIN);
    expect([entry.invitation, entry.username, entry.cleanedSearch]).toEqual([null, null, null]);
  });

  it('links to the other page with return_to and the site', () => {
    expect(otherPageHref('register', '/agents?x=1', 'site-a')).toBe('/register?return_to=%2Fagents%3Fx%3D1&deployment_id=site-a');
    expect(otherPageHref('login', null, null)).toBe('/login');
  });
});

// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { keepScopeInUrl, keepSessionScopeOnNavigation, watchSessionScopeStorage } from './scopeNavigation';
import { scopeRecordKey, writeSessionScope } from './scopeRecords';
import { overrideSessionEnvironment } from './sessionEnvironment';
import { createBrowserTokenStore, setTokenStore } from './tokenStore';

const PAGE = 'http://localhost:3000/agents?sessionScope=s:w';

describe('keepScopeInUrl', () => {
  it.each([
    ['/agents/x', false, '/agents/x?sessionScope=s%3Aw'],
    ['/agents/x?q=1#h', false, '/agents/x?q=1&sessionScope=s%3Aw#h'],
    ['https://other.example/x', false, 'https://other.example/x'],
    ['/x?session_scope=t:v', false, '/x?session_scope=t:v'],
    ['/x?sessionScope=t:v', false, '/x?sessionScope=t:v'],
    ['http://localhost:3000/index.html#/agents/x?y=1', true, 'http://localhost:3000/index.html#/agents/x?y=1&sessionScope=s%3Aw'],
    ['http://localhost:3000/index.html#/x?sessionScope=t:v', true, 'http://localhost:3000/index.html#/x?sessionScope=t:v'],
  ])('%s (hash %s)', (url, hash, expected) => {
    expect(String(keepScopeInUrl(url, 's:w', PAGE, hash))).toBe(expected);
  });
});

describe('navigation hook and tab watch', () => {
  beforeEach(async () => {
    localStorage.clear();
    overrideSessionEnvironment({ desktop: false });
    setTokenStore(createBrowserTokenStore({ storage: sessionStorage }));
    window.history.replaceState(null, '', '/agents?sessionScope=s:w');
  });
  afterEach(() => {
    setTokenStore(null);
    overrideSessionEnvironment(null);
  });

  it('adds the scope to in-app pushes while installed, and not after', async () => {
    await writeSessionScope('s:w', { accountUuid: 'a' });
    const remove = keepSessionScopeOnNavigation();
    window.history.pushState(null, '', '/agents/x');
    expect(`${location.pathname}${location.search}`).toBe('/agents/x?sessionScope=s%3Aw');
    remove();
    window.history.pushState(null, '', '/plain');
    expect(location.search).toBe('');
  });

  it('leaves addresses alone without a stored record', () => {
    const remove = keepSessionScopeOnNavigation();
    window.history.pushState(null, '', '/agents/y');
    expect(location.search).toBe('');
    remove();
  });

  it('reports only changes of the current scope in local storage', () => {
    const callback = vi.fn();
    const stop = watchSessionScopeStorage(callback);
    const fire = (key: string, storageArea: Storage) => window.dispatchEvent(new StorageEvent('storage', { key, storageArea }));
    fire(scopeRecordKey('s:other'), localStorage);
    fire(scopeRecordKey('s:w'), sessionStorage);
    expect(callback).not.toHaveBeenCalled();
    fire(scopeRecordKey('s:w'), localStorage);
    expect(callback).toHaveBeenCalledTimes(1);
    stop();
    fire(scopeRecordKey('s:w'), localStorage);
    expect(callback).toHaveBeenCalledTimes(1);
  });
});

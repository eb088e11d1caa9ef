// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import {
  LATEST_SCOPE_KEY,
  deleteSessionScope,
  purgeOtherAccountScopes,
  readSessionScope,
  resolveSessionScopeId,
  scopeIdFromKey,
  scopeRecordKey,
  writeSessionScope,
} from './scopeRecords';
import { createBrowserTokenStore, setTokenStore } from './tokenStore';

const TOKEN = 'tok-Secret.123';

function everyLocalStorageText(): string {
  const parts: string[] = [];
  for (let i = 0; i < localStorage.length; i += 1) {
    const key = localStorage.key(i) ?? '';
    parts.push(key, localStorage.getItem(key) ?? '');
  }
  return parts.join('\n');
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  setTokenStore(createBrowserTokenStore({ storage: sessionStorage }));
});
afterEach(() => setTokenStore(null));

describe('scope records', () => {
  it('keeps the token out of local storage in every key and value', async () => {
    await writeSessionScope('s:w', { authToken: TOKEN, accountUuid: 'a', workspaceUuid: 'w', siteApiUrl: 'https://api', sourceConsoleUrl: 'https://c' });
    await writeSessionScope('s:w2', { authToken: `${TOKEN}-2`, accountUuid: 'a' });
    expect(everyLocalStorageText()).not.toContain(TOKEN);
    expect(everyLocalStorageText()).not.toContain('tok-');
    expect(await readSessionScope('s:w')).toEqual({
      accountUuid: 'a',
      authToken: TOKEN,
      sessionScopeId: 's:w',
      siteApiUrl: 'https://api',
      sourceConsoleUrl: 'https://c',
      workspaceUuid: 'w',
    });
    expect(localStorage.getItem(LATEST_SCOPE_KEY)).toBe('s:w2');
  });

  it.each([
    ['null token keeps the stored one', { authToken: null, accountUuid: 'b' }, { authToken: 'T', accountUuid: 'b', authSource: 'native', deploymentId: 'd' }, []],
    ['null authSource drops it and the deployment', { authSource: null }, { authToken: 'T', accountUuid: 'a' }, ['authSource', 'deploymentId']],
    ['absent authSource keeps it', { workspaceUuid: 'w9' }, { workspaceUuid: 'w9', authSource: 'native', deploymentId: 'd' }, []],
    ['blank values never clear', { accountUuid: '  ', siteApiUrl: '' }, { accountUuid: 'a' }, []],
  ] as const)('merging: %s', async (_name, patch, expected, absent) => {
    await writeSessionScope('s:w', { authToken: 'T', accountUuid: 'a', authSource: 'native', deploymentId: 'd' });
    await writeSessionScope('s:w', patch);
    const record = await readSessionScope('s:w');
    expect(record).toMatchObject(expected);
    for (const key of absent) expect(record).not.toHaveProperty(key);
  });

  it.each([
    ['not JSON', '{'],
    ['an array', '[]'],
    ['a string', '"x"'],
  ])('a record that is %s reads as none', async (_name, raw) => {
    localStorage.setItem(scopeRecordKey('s:w'), raw);
    expect(await readSessionScope('s:w')).toBeNull();
  });

  it('reads only trimmed non-empty strings, and the deployment only for native records', async () => {
    localStorage.setItem(scopeRecordKey('s:w'), JSON.stringify({ accountUuid: ' a ', workspaceUuid: 5, deploymentId: 'd', siteApiUrl: ' ' }));
    expect(await readSessionScope('s:w')).toEqual({
      accountUuid: 'a',
      authToken: null,
      sessionScopeId: null,
      siteApiUrl: null,
      sourceConsoleUrl: null,
      workspaceUuid: null,
    });
  });

  it('round-trips scope ids through keys', () => {
    expect(scopeRecordKey('a b:c')).toBe('vorn-front-session:a%20b%3Ac');
    expect(scopeIdFromKey('vorn-front-session:a%20b%3Ac')).toBe('a b:c');
    expect(scopeIdFromKey('vorn-front-session:%E0%A4%A')).toBeNull();
    expect(scopeIdFromKey('other:a')).toBeNull();
  });

  it('deleting removes record and token, and the latest key only when it names the scope', async () => {
    await writeSessionScope('s:1', { authToken: 'T1' });
    await writeSessionScope('s:2', { authToken: 'T2' });
    await deleteSessionScope('s:1');
    expect(localStorage.getItem(LATEST_SCOPE_KEY)).toBe('s:2');
    expect(await readSessionScope('s:1')).toBeNull();
    expect(sessionStorage.length).toBe(1);
    await deleteSessionScope('s:2');
    expect(localStorage.getItem(LATEST_SCOPE_KEY)).toBeNull();
    expect(sessionStorage.length).toBe(0);
  });

  it('resolves an explicit id, else the latest unless told not to', async () => {
    await writeSessionScope('s:latest', {});
    expect(resolveSessionScopeId(' s:x ')).toBe('s:x');
    expect(resolveSessionScopeId('')).toBe('s:latest');
    expect(resolveSessionScopeId(null, { includeLatest: false })).toBeNull();
  });
});

describe('purgeOtherAccountScopes', () => {
  it('removes other accounts of the same site only', async () => {
    await writeSessionScope('s1:w1', { accountUuid: 'A', authToken: 'a' });
    await writeSessionScope('s1:w2', { accountUuid: 'B', authToken: 'b' });
    await writeSessionScope('s1:w4', {});
    await writeSessionScope('s10:w3', { accountUuid: 'B', authToken: 'c' });
    localStorage.setItem(scopeRecordKey('s1:broken'), 'nope');
    await writeSessionScope('s1:keep', { accountUuid: 'B' });
    await purgeOtherAccountScopes('s1', 'A', 's1:keep');
    const remaining = Object.keys({ ...localStorage }).filter((key) => key.startsWith('vorn-front-session:')).sort();
    expect(remaining).toEqual([scopeRecordKey('s10:w3'), scopeRecordKey('s1:keep'), scopeRecordKey('s1:w1')].sort());
  });

  it.each([
    ['', 'A'],
    ['s1', ' '],
  ])('does nothing without a site or account (%j, %j)', async (site, account) => {
    await writeSessionScope('s1:w2', { accountUuid: 'B' });
    await purgeOtherAccountScopes(site, account, null);
    expect(await readSessionScope('s1:w2')).not.toBeNull();
  });
});

// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { completeNativeLogin, nativeLoginUrl, nativeRegistrationId, nativeTokenClaims, rememberNativeWorkspace, rememberedNativeWorkspace } from './nativeSignIn';
import { readSessionScope } from './scopeRecords';
import { createBrowserTokenStore, setTokenStore } from './tokenStore';

function tokenWith(claims: unknown): string {
  const json = JSON.stringify(claims);
  const base64 = btoa(String.fromCharCode(...new TextEncoder().encode(json)));
  return `h.${base64.replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')}.sig`;
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  setTokenStore(createBrowserTokenStore({ storage: sessionStorage }));
});
afterEach(() => setTokenStore(null));

describe('nativeTokenClaims', () => {
  it.each([
    ['full claims', { auth_source: 'native', deployment_id: 'd', account_uuid: 'a', workspace_uuid: 'w', site_code: 's' }, { deploymentId: 'd', accountUuid: 'a', workspaceUuid: 'w', siteCode: 's' }],
    ['site code falls back to the deployment', { auth_source: 'native', deployment_id: 'd', workspace_uuid: 'w' }, { deploymentId: 'd', accountUuid: null, workspaceUuid: 'w', siteCode: 'd' }],
    ['non-ASCII claim text', { auth_source: 'native', deployment_id: 'd', account_uuid: '帐户' }, { deploymentId: 'd', accountUuid: '帐户', workspaceUuid: null, siteCode: 'd' }],
    ['another source', { auth_source: 'lantrel', deployment_id: 'd' }, null],
    ['deployment not a string', { auth_source: 'native', deployment_id: 7 }, null],
  ])('%s', (_name, claims, expected) => {
    expect(nativeTokenClaims(tokenWith(claims))).toEqual(expected);
  });

  it.each(['', 'nodots', 'a.%%%.b', 'a.bm90IGpzb24.c'])('%j is not native', (token) => {
    expect(nativeTokenClaims(token)).toBeNull();
  });
});

describe('nativeLoginUrl', () => {
  it.each([
    ['/agents/x?y=1#z', null, '/login?return_to=%2Fagents%2Fx%3Fy%3D1%23z'],
    ['/register?deployment_id=d', null, '/login?deployment_id=d'],
    ['/agents?deployment_id=d', 'given', '/login?return_to=%2Fagents%3Fdeployment_id%3Dd&deployment_id=given'],
  ])('%s with %j', (page, deployment, expected) => {
    expect(nativeLoginUrl(page, deployment)).toBe(expected);
  });
});

describe('completeNativeLogin', () => {
  const token = tokenWith({ auth_source: 'native', deployment_id: 'd', account_uuid: 'a', workspace_uuid: 'w' });

  it.each([
    [undefined, '/agents?sessionScope=d%3Aw'],
    ['/agents/x?q=1', '/agents/x?q=1&sessionScope=d%3Aw'],
    ['https://elsewhere.example/agents', '/agents?sessionScope=d%3Aw'],
    ['/register', '/agents?sessionScope=d%3Aw'],
  ])('return address %j', async (returnTo, expected) => {
    expect(await completeNativeLogin(token, returnTo)).toBe(expected);
  });

  it('stores a native scope and remembers the workspace', async () => {
    sessionStorage.setItem('vorn-native-registration', '{}');
    await completeNativeLogin(token);
    expect(await readSessionScope('d:w')).toMatchObject({ authSource: 'native', deploymentId: 'd', accountUuid: 'a', authToken: token });
    expect(rememberedNativeWorkspace('d', 'a')).toBe('w');
    expect(sessionStorage.getItem('vorn-native-registration')).toBeNull();
  });

  it('rejects a token without a workspace', async () => {
    await expect(completeNativeLogin(tokenWith({ auth_source: 'native', deployment_id: 'd' }))).rejects.toThrow('Invalid native login result');
  });
});

describe('native workspace and registration id', () => {
  it('remembers a workspace only with account and workspace', () => {
    rememberNativeWorkspace({ deploymentId: 'd', accountUuid: 'a', workspaceUuid: null });
    expect(rememberedNativeWorkspace('d', 'a')).toBeNull();
    expect(rememberedNativeWorkspace('d', null)).toBeNull();
  });

  it('keeps the id for the same identity and renews it otherwise', () => {
    const first = nativeRegistrationId('me@x');
    expect(nativeRegistrationId('me@x')).toBe(first);
    expect(nativeRegistrationId('other')).not.toBe(first);
    sessionStorage.setItem('vorn-native-registration', JSON.stringify({ identity: 'me@x', id: 'a'.repeat(15) }));
    expect(nativeRegistrationId('me@x')).not.toBe('a'.repeat(15));
    sessionStorage.setItem('vorn-native-registration', '{bad');
    expect(nativeRegistrationId('me@x')).toMatch(/^[0-9a-f-]{36}$/);
  });
});

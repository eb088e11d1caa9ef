// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { desktopBridge } from './bridge';
import { consumeAnyHandOff, consumeHandOffOf } from './handOffMarker';
import { pageNavigator } from './pageAddress';
import {
  canReauth,
  cancelReauth,
  reauthUrl,
  redirectToDefaultSource,
  redirectToNativeLogin,
  resetReauthState,
  scheduleReauth,
  signInTarget,
  signOut,
  sourceHandOffUrl,
} from './reauth';
import { readSessionScope, writeSessionScope } from './scopeRecords';
import { overrideSessionEnvironment } from './sessionEnvironment';
import { useSessionStore } from './sessionStore';
import { createBrowserTokenStore, setTokenStore } from './tokenStore';
import type { CurrentUser } from './currentUser';

const user: CurrentUser = { accountInfo: { uuid: 'a' }, siteInfo: { console: 'https://console.example/app/', site_code: 's' } };

function nativeToken(claims: Record<string, unknown>): string {
  return `h.${btoa(JSON.stringify({ auth_source: 'native', ...claims })).replace(/=+$/, '')}.sig`;
}

let replace: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  setTokenStore(createBrowserTokenStore({ storage: sessionStorage }));
  resetReauthState();
  useSessionStore.getState().clearSession();
  window.history.replaceState(null, '', '/agents/x?sessionScope=s:w#h');
  overrideSessionEnvironment({ desktop: false, authEntry: 'lantrel', defaultSourceUrl: null, sourceReauthClientId: 'vorn' });
  replace = vi.spyOn(pageNavigator, 'replace').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  overrideSessionEnvironment(null);
  setTokenStore(null);
});

function signedIn(currentUser: CurrentUser = user, authToken = 'T') {
  useSessionStore.getState().finishBootstrap({ authToken, currentUser, currentWorkspaceUuid: 'w' });
}

describe('hand-off addresses per shell', () => {
  it('web shell returns to the page address', () => {
    signedIn();
    expect(reauthUrl(location.href)).toBe(
      `https://console.example/sso/handoff?client=vorn&reason=token_expired&returnUrl=${encodeURIComponent(location.href)}`,
    );
  });

  it('desktop shell returns to the callback link', () => {
    overrideSessionEnvironment({ desktop: true, sourceReauthClientId: 'cid' });
    signedIn();
    expect(reauthUrl(location.href, 'missing_session')).toBe(
      'https://console.example/sso/handoff?client=cid&reason=missing_session&returnUrl=vorn%3A%2F%2Fauth%2Fcallback',
    );
  });

  it('desktop shell prefers a loopback default source', () => {
    overrideSessionEnvironment({ desktop: true, defaultSourceUrl: 'http://127.0.0.1:9000/console' });
    signedIn();
    expect(reauthUrl(location.href)).toMatch(/^http:\/\/127\.0\.0\.1:9000\/sso\/handoff\?/);
  });

  it('falls back to the stored console of the page scope', async () => {
    await writeSessionScope('s:w', { sourceConsoleUrl: 'https://stored.example' });
    expect(reauthUrl(location.href)).toMatch(/^https:\/\/stored\.example\/sso\/handoff\?/);
  });

  it('has nowhere to go without a console', () => {
    signedIn({ accountInfo: { uuid: 'a' } });
    expect(canReauth()).toBe(false);
    expect(scheduleReauth()).toBe(false);
  });

  it('picker hand-off names the console API in the callback', () => {
    const url = new URL(sourceHandOffUrl({ consoleUrl: 'https://c.example/x', consoleApiUrl: 'https://api.c.example' }) ?? '');
    expect(url.pathname).toBe('/sso/handoff');
    expect(url.searchParams.get('reason')).toBe('missing_session');
    expect(url.searchParams.get('returnUrl')).toBe('vorn://auth/callback?consoleApi=https%3A%2F%2Fapi.c.example');
    expect(sourceHandOffUrl({ consoleUrl: 'not a url', consoleApiUrl: 'x' })).toBeNull();
  });

  it('native sessions under the native entry go to the login page', () => {
    overrideSessionEnvironment({ authEntry: 'native' });
    signedIn(user, nativeToken({ deployment_id: 'dep' }));
    expect(reauthUrl(location.href)).toBe('/login?return_to=%2Fagents%2Fx%3FsessionScope%3Ds%3Aw%23h&deployment_id=dep');
  });

  it('a native record without deployment takes it from the address only', async () => {
    overrideSessionEnvironment({ authEntry: 'native' });
    await writeSessionScope('s:w', { authSource: 'native' });
    expect(reauthUrl('/agents?sessionScope=s:w')).toBe('/login?return_to=%2Fagents%3FsessionScope%3Ds%3Aw');
    expect(reauthUrl('/agents?sessionScope=s:w&deployment_id=q')).toContain('deployment_id=q');
  });
});

describe('re-authentication timing', () => {
  it('three expired requests lead to one redirect, 1,000 ms after the first', async () => {
    vi.useFakeTimers();
    await writeSessionScope('s:w', { authToken: 'T', accountUuid: 'a' });
    signedIn();
    expect(scheduleReauth()).toBe(true);
    vi.advanceTimersByTime(400);
    expect(scheduleReauth()).toBe(false);
    expect(scheduleReauth()).toBe(false);
    vi.advanceTimersByTime(599);
    expect(replace).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    await vi.runAllTimersAsync();
    expect(replace).toHaveBeenCalledTimes(1);
    expect(useSessionStore.getState().bootstrapStatus).toBe('redirecting');
    expect(await readSessionScope('s:w')).toBeNull();
    // Late failures of the expired session belong to the same expiry.
    expect(scheduleReauth()).toBe(false);
    signedIn(user, 'T');
    expect(scheduleReauth()).toBe(false);
  });

  it('a session established after the redirect may expire and redirect again', async () => {
    vi.useFakeTimers();
    overrideSessionEnvironment({ desktop: true });
    const open = vi.spyOn(desktopBridge, 'openExternal').mockResolvedValue(true);
    for (const token of ['T1', 'T2', 'T3']) {
      signedIn(user, token);
      expect(scheduleReauth()).toBe(true);
      expect(scheduleReauth()).toBe(false);
      await vi.advanceTimersByTimeAsync(1000);
      expect(useSessionStore.getState().bootstrapStatus).toBe('redirecting');
      expect(scheduleReauth()).toBe(false);
    }
    expect(open).toHaveBeenCalledTimes(3);
  });

  it('cancelling before the delay leaves page and session alone', async () => {
    vi.useFakeTimers();
    signedIn();
    expect(scheduleReauth()).toBe(true);
    cancelReauth();
    vi.advanceTimersByTime(5000);
    expect(replace).not.toHaveBeenCalled();
    expect(useSessionStore.getState().bootstrapStatus).toBe('ready');
    expect(scheduleReauth()).toBe(true);
  });

  it('desktop opens the system browser and leaves a hand-off marker', async () => {
    vi.useFakeTimers();
    overrideSessionEnvironment({ desktop: true });
    const open = vi.spyOn(desktopBridge, 'openExternal').mockResolvedValue(true);
    signedIn();
    scheduleReauth();
    await vi.advanceTimersByTimeAsync(1000);
    expect(open).toHaveBeenCalledWith(expect.stringContaining('returnUrl=vorn%3A%2F%2Fauth%2Fcallback%3FhandOff%3D'));
    expect(replace).not.toHaveBeenCalled();
    const callback = `${new URL(String(open.mock.calls[0]?.[0])).searchParams.get('returnUrl')}&idCode=c`;
    expect(consumeHandOffOf(callback)).toBe(true);
    expect(consumeHandOffOf(callback)).toBe(false);
  });

  it('web shell marks this tab when it leaves for the source, not for its own login page', async () => {
    vi.useFakeTimers();
    signedIn();
    scheduleReauth();
    await vi.advanceTimersByTimeAsync(1000);
    expect(replace).toHaveBeenCalledWith(expect.stringMatching(/^https:\/\/console\.example\/sso\/handoff\?/));
    expect(consumeAnyHandOff()).toBe(true);
    expect(consumeAnyHandOff()).toBe(false);
    overrideSessionEnvironment({ desktop: false, authEntry: 'native' });
    expect(redirectToNativeLogin()).toBe(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(consumeAnyHandOff()).toBe(false);
    // A source on the page's own origin counts as a source all the same.
    overrideSessionEnvironment({ desktop: false, authEntry: 'lantrel', defaultSourceUrl: `${location.origin}/console/sign-in` });
    expect(redirectToDefaultSource()).toBe(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(consumeAnyHandOff()).toBe(true);
  });

  it.each(['javascript:alert(1)', 'file:///etc/passwd', 'vorn://auth/callback', 'data:text/html,x'])(
    'never hands off to %s',
    async (address) => {
      signedIn({ ...user, siteInfo: { console: address, site_code: 's' } });
      expect(canReauth()).toBe(false);
      overrideSessionEnvironment({ desktop: false, authEntry: 'lantrel', defaultSourceUrl: address, sourceReauthClientId: 'vorn' });
      expect(redirectToDefaultSource()).toBe(false);
      expect(replace).not.toHaveBeenCalled();
    },
  );

  it('desktop falls back to in-page navigation when the opener fails', async () => {
    vi.useFakeTimers();
    overrideSessionEnvironment({ desktop: true });
    vi.spyOn(desktopBridge, 'openExternal').mockResolvedValue(false);
    signedIn();
    scheduleReauth();
    await vi.advanceTimersByTimeAsync(1000);
    expect(replace).toHaveBeenCalledTimes(1);
  });
});

describe('where sign-in may take the page', () => {
  it.each([
    ['https://console.example/sso/handoff?x=1', true],
    ['http://127.0.0.1:9000/console', true],
    ['/login?deployment_id=d', true],
    ['javascript:alert(1)', false],
    ['JavaScript:alert(1)', false],
    ['data:text/html,<p>x</p>', false],
    ['file:///etc/passwd', false],
    ['vorn://auth/callback?idCode=c', false],
    ['blob:https://console.example/1', false],
  ])('%s: %s', (url, allowed) => {
    expect(signInTarget(url) !== null).toBe(allowed);
  });
});

describe('signOut', () => {
  it('refuses non-native tokens', () => {
    overrideSessionEnvironment({ authEntry: 'native' });
    signedIn(user, 'plain-token');
    expect(signOut()).toBe(false);
    expect(useSessionStore.getState().bootstrapStatus).toBe('ready');
  });

  it('drops the native scope and goes to the login page of its site', async () => {
    overrideSessionEnvironment({ authEntry: 'native' });
    await writeSessionScope('site:w', { authToken: 'x', authSource: 'native' });
    signedIn(user, nativeToken({ deployment_id: 'dep', site_code: 'site', workspace_uuid: 'w', account_uuid: 'a' }));
    expect(signOut()).toBe(true);
    await vi.waitFor(async () => expect(await readSessionScope('site:w')).toBeNull());
    expect(replace).toHaveBeenCalledWith('/login?deployment_id=dep');
    expect(localStorage.getItem('vorn-native-workspace:dep:a')).toBe('w');
  });
});

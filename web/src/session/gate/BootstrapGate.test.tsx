// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { applyLocale } from '../../i18n';
import { desktopBridge } from '../bridge';
import { pageNavigator } from '../pageAddress';
import { resetReauthState } from '../reauth';
import { overrideSessionEnvironment, type SessionEnvironment } from '../sessionEnvironment';
import { useSessionStore } from '../sessionStore';
import { createBrowserTokenStore, setTokenStore } from '../tokenStore';
import { BootstrapGate } from './BootstrapGate';
import { SOURCE_SITE_CHOICE_KEY } from './sourceSiteChoice';
import { declinePendingCallback, resetPageAdmission, useCallbackConfirmation } from './callbackAdmission';
import { readSessionScope, writeSessionScope } from '../scopeRecords';

const SITES = [
  { key: 'cn', name: '中国站', nameEn: 'China', consoleUrl: 'https://cn.example', consoleApiUrl: 'https://api.cn.example' },
  { key: 'default', name: '默认站', nameEn: 'Default', consoleUrl: 'https://console.example', consoleApiUrl: 'https://api.console.example' },
];

function environment(values: Partial<SessionEnvironment>) {
  overrideSessionEnvironment({ desktop: true, authEntry: 'lantrel', defaultSourceUrl: null, sourceSites: SITES, apiMockEnabled: false, ...values });
}

function renderGate() {
  render(
    <BootstrapGate>
      <p>application</p>
    </BootstrapGate>,
  );
}

const store = () => useSessionStore.getState();
let replace: ReturnType<typeof vi.spyOn>;

beforeEach(async () => {
  await applyLocale('en-US');
  localStorage.clear();
  sessionStorage.clear();
  setTokenStore(createBrowserTokenStore({ storage: sessionStorage }));
  resetReauthState();
  resetPageAdmission();
  declinePendingCallback();
  replace = vi.spyOn(pageNavigator, 'replace').mockImplementation(() => {});
  window.history.replaceState(null, '', '/');
});
afterEach(() => {
  cleanup();
  overrideSessionEnvironment(null);
  setTokenStore(null);
  store().clearSession();
});

describe('bootstrap gate', () => {
  it('renders the application only when ready', () => {
    environment({});
    store().finishBootstrap({ authToken: 't', currentUser: {}, currentWorkspaceUuid: 'w' });
    renderGate();
    expect(screen.getByText('application')).toBeTruthy();
  });

  it('desktop, missing session: the picker hands off to the chosen console and remembers the site', async () => {
    environment({});
    localStorage.setItem(SOURCE_SITE_CHOICE_KEY, 'gone');
    const open = vi.spyOn(desktopBridge, 'openExternal').mockResolvedValue(true);
    store().failBootstrap('missing_session');
    renderGate();
    expect(screen.getByRole('heading', { name: 'Start using Keph Agent Ridor' })).toBeTruthy();
    act(() => fireEvent.click(screen.getByRole('button', { name: 'Continue to sign in' })));
    await waitFor(() => expect(open).toHaveBeenCalledTimes(1));
    const handOff = new URL(open.mock.calls[0]![0] as string);
    expect(handOff.origin).toBe('https://console.example');
    expect(localStorage.getItem(SOURCE_SITE_CHOICE_KEY)).toBe('default');
  });

  it('desktop, no configured site: the picker says so and offers a reload', () => {
    environment({ sourceSites: [] });
    store().failBootstrap('missing_session');
    renderGate();
    expect(screen.getByText('No authorized sites available')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Reload' })).toBeTruthy();
  });

  it('desktop, waiting for the browser sign-in: the way back leads to the picker', async () => {
    environment({});
    store().startBootstrapRedirecting();
    renderGate();
    expect(screen.getByText('Session expired')).toBeTruthy();
    act(() => fireEvent.click(screen.getByRole('button', { name: 'Back to sign in' })));
    expect(await screen.findByRole('button', { name: 'Continue to sign in' })).toBeTruthy();
  });

  it('desktop, request failed: diagnostics with copy actions, retry and the way back', () => {
    environment({});
    store().failBootstrap('request_failed', 'message: boom\ntraceId:  t-42 ');
    renderGate();
    expect(screen.getByText('Initialization failed')).toBeTruthy();
    for (const name of ['Copy Trace ID', 'Copy details', 'Try again', 'Back to sign in']) expect(screen.getByRole('button', { name })).toBeTruthy();
  });

  it('web, request failed: the detail and a retry, no desktop actions', () => {
    environment({ desktop: false });
    store().failBootstrap('request_failed', 'message: boom');
    renderGate();
    expect(screen.getByText(/message: boom/)).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Copy details' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Back to sign in' })).toBeNull();
    act(() => fireEvent.click(screen.getByRole('button', { name: 'Try again' })));
    expect(store().bootstrapStatus).not.toBe('error');
  });

  it('web, missing session with a default source: shows the redirecting card and leaves for the source', () => {
    environment({ desktop: false, defaultSourceUrl: 'https://source.example/' });
    store().failBootstrap('missing_session');
    renderGate();
    expect(screen.getByText('Redirecting you back to the source sign-in entry')).toBeTruthy();
    expect(replace).toHaveBeenCalledWith('https://source.example/');
  });

  it('web, missing session and nowhere to go: the missing-session card', () => {
    environment({ desktop: false });
    store().failBootstrap('missing_session');
    renderGate();
    expect(screen.getByText('Session unavailable')).toBeTruthy();
    expect(replace).not.toHaveBeenCalled();
  });

  it('web, an id code nobody asked for: nothing is sent or forgotten until the user decides', async () => {
    environment({ desktop: false });
    await writeSessionScope('s:w', { authToken: 'stored', accountUuid: 'a', workspaceUuid: 'w' });
    window.history.replaceState(null, '', '/agents?idCode=foreign&consoleApi=https%3A%2F%2Fapi.cn.example');
    renderGate();
    expect(useCallbackConfirmation.getState().pendingLink).toContain('idCode=foreign');
    expect(await screen.findByText('Sign in with this link?', undefined, { timeout: 10_000 })).toBeTruthy();
    expect(store().bootstrapStatus).toBe('idle');
    expect((await readSessionScope('s:w'))?.authToken).toBe('stored');
    act(() => fireEvent.click(screen.getByRole('button', { name: 'Ignore' })));
    // The bootstrap goes on from the stored session; the unused code has left the address.
    await waitFor(() => expect(store().bootstrapStatus).not.toBe('idle'));
    expect(window.location.search).not.toContain('idCode');
  });
});

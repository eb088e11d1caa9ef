// Sign-in in the web shell, end to end: the built UI in Chromium, the loopback backend and its
// source console.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { DIST_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from '../harness';

const SCOPE = 'loopback:ws-loopback-1';
const SCOPE_KEY = `vorn-front-session:${encodeURIComponent(SCOPE)}`;

interface RecordedRequest {
  method: string;
  path: string;
  query: string;
  headers: Record<string, string>;
  at: number;
}

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser;

async function requests(): Promise<RecordedRequest[]> {
  return (await (await fetch(`${backend.url}/__test/requests`)).json()) as RecordedRequest[];
}

async function control(pathname: string, body: unknown): Promise<void> {
  await fetch(`${backend.url}/__test/auth/${pathname}`, { method: 'POST', body: JSON.stringify(body) });
}

function handOffUrl(returnUrl: string): string {
  return `${backend.url}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl })}`;
}

async function signedIn(page: Page): Promise<void> {
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
}

async function sessionToken(page: Page): Promise<string> {
  const token = await page.evaluate(() => {
    for (let i = 0; i < sessionStorage.length; i += 1) {
      const key = sessionStorage.key(i) ?? '';
      if (key.startsWith('vorn-front-session-token:')) return sessionStorage.getItem(key);
    }
    return null;
  });
  if (!token) throw new Error('no session token in this tab');
  return token;
}

async function localStorageText(page: Page): Promise<string> {
  return page.evaluate(() => Object.entries(localStorage).flat().join('\n'));
}

beforeAll(async () => {
  backend = await startBackend();
  ui = await serveWebUi({ distDir: DIST_DIR });
  ui.setRuntimeConfig({
    VITE_APP_SHELL: 'web',
    VITE_API_BASE_URL: backend.url,
    VITE_DEFAULT_LOCALE: 'en-US',
    // The default source: the loopback console, which signs the user in at once and sends the
    // browser back to this client's agent list with a fresh id code.
    VITE_DEFAULT_SOURCE_URL: handOffUrl(`${ui.url}/agents?tab=1`),
    VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
  });
});
afterAll(async () => {
  await ui?.close();
  await backend?.close();
});
// A fresh browser profile for every test: no storage carries over.
beforeEach(async () => {
  browser = await startBrowser({ locale: 'en-US' });
  await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
});
afterEach(async () => {
  await browser?.close();
});

/** No session: the page sends the user to the default source, which sends them back signed in. */
async function signInFresh(): Promise<Page> {
  const page = await browser.newPage();
  await page.goto(`${ui.url}/agents?tab=1`);
  await signedIn(page);
  return page;
}

const exchanges = async () => (await requests()).filter((request) => request.path === '/api/v1/auth/token');

describe('web shell sign-in', () => {
  it('signs in from an address with an id code, cleans the address and stores the scope without its token', async () => {
    const page = await signInFresh();
    const url = new URL(page.url());
    expect(url.pathname).toBe('/agents');
    expect(url.searchParams.get('idCode')).toBeNull();
    expect(url.searchParams.get('tab')).toBe('1');
    expect(url.searchParams.get('sessionScope')).toBe(SCOPE);
    const token = await sessionToken(page);
    const stored = await localStorageText(page);
    expect(stored).toContain(SCOPE_KEY);
    expect(stored).not.toContain(token);
    const current = (await requests()).filter((request) => request.method === 'GET' && request.path === '/api/v1/current');
    expect(current.map((request) => request.headers['x-ai-auth-token'])).toEqual([token]);
    expect(await page.title()).toBe('Agents - Keph Agent Ridor');
  });

  it('a reload reuses the stored scope without another exchange', async () => {
    const page = await signInFresh();
    await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
    await page.reload();
    await signedIn(page);
    const paths = (await requests()).map((request) => request.path);
    expect(paths).toContain('/api/v1/current');
    expect(paths).not.toContain('/api/v1/auth/token');
    expect(paths).not.toContain('/sso/handoff');
  });

  it('an expired token leads to one hand-off, 1 s after the refusal, and back in', async () => {
    const page = await signInFresh();
    await control(`tokens/${await sessionToken(page)}`, { state: 'expired' });
    await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
    await page.reload();
    await page.waitForURL((url) => url.searchParams.has('sessionScope') && !url.searchParams.has('idCode'), { timeout: 15_000 });
    await signedIn(page);
    const log = await requests();
    const refused = log.find((request) => request.method === 'GET' && request.path === '/api/v1/current');
    const handOffs = log.filter((request) => request.path === '/sso/handoff');
    expect(handOffs).toHaveLength(1);
    expect(handOffs[0]!.at - refused!.at).toBeGreaterThanOrEqual(1000);
    expect(new URLSearchParams(handOffs[0]!.query).get('reason')).toBe('token_expired');
  });

  it('a network failure at start keeps the session and offers a retry', async () => {
    const page = await signInFresh();
    // Every attempt fails until the test lifts it: the browser may retry a reset connection once.
    await control('current-failure', { mode: 'network', count: 50 });
    await page.reload();
    await page.getByRole('heading', { name: 'Initialization failed' }).waitFor();
    expect(await localStorageText(page)).toContain(SCOPE_KEY);
    await fetch(`${backend.url}/__test/auth/current-failure`, { method: 'DELETE' });
    await page.getByRole('button', { name: 'Try again' }).click();
    await signedIn(page);
  });

  it('a 5xx reply at start keeps the session too', async () => {
    const page = await signInFresh();
    await control('current-failure', { mode: 'status', status: 503 });
    await page.reload();
    await page.getByRole('heading', { name: 'Initialization failed' }).waitFor();
    expect(await localStorageText(page)).toContain(SCOPE_KEY);
  });

  it('two tabs of one scope follow each other', async () => {
    const first = await signInFresh();
    const second = await browser.newPage();
    await second.goto(`${ui.url}/agents?sessionScope=${encodeURIComponent(SCOPE)}`);
    await signedIn(second);
    const firstToken = await sessionToken(first);
    expect(await sessionToken(second)).toBe(firstToken);

    // The first tab signs in again with a link the user accepts: the second follows with the new token.
    await first.goto(handOffUrl(`${ui.url}/agents`));
    await first.getByRole('alertdialog').getByRole('button', { name: 'Sign in with this link' }).click();
    await signedIn(first);
    const renewed = await sessionToken(first);
    expect(renewed).not.toBe(firstToken);
    await expect.poll(() => sessionToken(second)).toBe(renewed);
    await expect
      .poll(async () => (await requests()).filter((r) => r.method === 'GET' && r.path === '/api/v1/current' && r.headers['x-ai-auth-token'] === renewed).length)
      .toBeGreaterThanOrEqual(2);
  });

  it('shows the not-found page for an unknown nested path, and Back Home leads to the agents', async () => {
    const page = await signInFresh();
    // A nested path must still load the deployment hook and the brand icon from the site root.
    await page.goto(`${ui.url}/no-such/page?sessionScope=${encodeURIComponent(SCOPE)}`);
    await page.getByText('/no-such/page not resolved').waitFor();
    await page.getByRole('button', { name: 'Back Home' }).click();
    await signedIn(page);
    expect(new URL(page.url()).searchParams.get('sessionScope')).toBe(SCOPE);
  });

  it('without any session the page goes to the default source and comes back signed in, without being asked', async () => {
    const page = await browser.newPage();
    let asked = false;
    await page.exposeFunction('__asked', () => (asked = true));
    await page.addInitScript(() => {
      new MutationObserver(() => {
        if (document.querySelector('[role="alertdialog"]')) (window as unknown as { __asked(): void }).__asked();
      }).observe(document, { childList: true, subtree: true });
    });
    await page.goto(`${ui.url}/agents`);
    await signedIn(page);
    const log = await requests();
    expect(log.filter((request) => request.path === '/sso/handoff')).toHaveLength(1);
    expect(log.filter((request) => request.path === '/api/v1/auth/token')).toHaveLength(1);
    expect(asked).toBe(false);
  });

  it('an id-code link this tab did not ask for waits for the user; nothing is exchanged or forgotten before', async () => {
    const page = await signInFresh();
    const token = await sessionToken(page);
    await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
    // Someone else's sign-in link, opened in the signed-in tab.
    await page.goto(handOffUrl(`${ui.url}/agents`));
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Sign in with this link?').waitFor();
    expect(await exchanges()).toEqual([]);
    expect(await localStorageText(page)).toContain(SCOPE_KEY);
    expect(await sessionToken(page)).toBe(token);

    await dialog.getByRole('button', { name: 'Ignore', exact: true }).click();
    await signedIn(page);
    expect(new URL(page.url()).searchParams.get('idCode')).toBeNull();
    expect(await sessionToken(page)).toBe(token);
    expect(await exchanges()).toEqual([]);
  });

  it('an id-code link opened in a new tab is exchanged once the user accepts it', async () => {
    const page = await browser.newPage();
    await page.goto(handOffUrl(`${ui.url}/agents`));
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Sign in with this link?').waitFor();
    expect(await exchanges()).toEqual([]);
    await dialog.getByRole('button', { name: 'Sign in with this link' }).click();
    await signedIn(page);
    expect(await exchanges()).toHaveLength(1);
  });
});

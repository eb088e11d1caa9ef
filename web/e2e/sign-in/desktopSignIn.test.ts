// The desktop shell's sign-in as the page lives it, with the command channel scripted: the
// source-site picker, the hand-off in the system browser, the callback link, callback links
// that nobody asked for, and re-authentication after the session expires. The page is the
// shipped application with a handle on its backend access (the probe page), so a test can send
// a request the way a view would.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { APP_PROBE_DIST_DIR, APP_PROBE_PAGE, recordPolicyViolations, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from '../harness';

const BRIDGE = path.join(path.dirname(fileURLToPath(import.meta.url)), 'scriptedDesktopBridge.js');

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser | null = null;

beforeAll(async () => {
  backend = await startBackend();
  const sites = [{ key: 'default', name: 'Loopback', nameEn: 'Loopback', consoleUrl: backend.url, consoleApiUrl: `${backend.url}/console-api` }];
  ui = await serveWebUi({
    distDir: APP_PROBE_DIST_DIR,
    indexFile: APP_PROBE_PAGE,
    runtimeConfig: {
      VITE_APP_SHELL: 'desktop',
      VITE_API_BASE_URL: backend.url,
      VITE_DEFAULT_LOCALE: 'en-US',
      VITE_SOURCE_SITES_JSON: JSON.stringify(sites),
      VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
    },
    // The desktop window's policy: no inline or evaluated script, connections only to the backend.
    desktopPolicy: { connectSrc: [backend.url] },
  });
});
afterEach(async () => {
  await browser?.close();
  browser = null;
});
afterAll(async () => {
  await ui?.close();
  await backend?.close();
});

let violations: string[] = [];

async function desktopPage(): Promise<Page> {
  browser = await startBrowser({ locale: 'en-US' });
  await browser.context.addInitScript({ content: await readFile(BRIDGE, 'utf8') });
  const page = await browser.newPage();
  violations = await recordPolicyViolations(page);
  await page.goto(`${ui.url}/`);
  return page;
}

/** Follows the hand-off the page opened in the "system browser" and answers the callback link it ends at. */
async function callbackFor(handOff: string): Promise<string> {
  const reply = await fetch(handOff, { redirect: 'manual' });
  const location = reply.headers.get('location');
  if (!location?.startsWith('vorn://auth/callback')) throw new Error(`unexpected hand-off answer: ${location}`);
  return location;
}

async function deliver(page: Page, link: string): Promise<void> {
  await page.evaluate((url) => (window as unknown as { __scriptedDesktop: { dispatch(e: string, p: unknown): void } }).__scriptedDesktop.dispatch('deep-link://new-url', [url]), link);
}

/** Loads the current user through the page's own backend access, as a view's request would. */
async function requestAsAView(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const probe = (window as unknown as { __appProbe: { api: () => Promise<typeof import('../../src/api')> } }).__appProbe;
    await (await probe.api()).fetchCurrentUser().catch(() => undefined);
  });
}

async function currentToken(page: Page): Promise<string> {
  const token = await page.evaluate(() => (window as unknown as { __scriptedDesktop: { tokens: Map<string, string> } }).__scriptedDesktop.tokens.get('loopback:ws-loopback-1'));
  if (!token) throw new Error('no stored session');
  return token;
}

async function openedUrls(page: Page): Promise<string[]> {
  return page.evaluate(() => [...(window as unknown as { __scriptedDesktop: { opened: string[] } }).__scriptedDesktop.opened]);
}

describe('desktop shell sign-in', () => {
  it('picker, system browser, callback: signed in without being asked, token kept out of local storage', async () => {
    const page = await desktopPage();
    await page.getByRole('button', { name: 'Continue to sign in' }).click();
    await expect.poll(() => openedUrls(page)).toHaveLength(1);
    const [handOff] = await openedUrls(page);
    const returnUrl = new URL(new URL(handOff!).searchParams.get('returnUrl')!);
    expect(`${returnUrl.protocol}//${returnUrl.host}${returnUrl.pathname}`).toBe('vorn://auth/callback');
    expect(returnUrl.searchParams.get('consoleApi')).toBe(`${backend.url}/console-api`);
    // The value that binds the callback to this hand-off.
    expect(returnUrl.searchParams.get('handOff')).toMatch(/^[0-9a-f]{32}$/);

    await deliver(page, await callbackFor(handOff!));
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
    expect(new URL(page.url()).hash).toMatch(/^#\/agents\?sessionScope=loopback%3Aws-loopback-1$/);
    const exchange = ((await (await fetch(`${backend.url}/__test/requests`)).json()) as Array<{ path: string; query: string }>).find(
      (request) => request.path === '/api/v1/auth/token',
    );
    expect(new URLSearchParams(exchange!.query).get('site_api_url')).toBe(`${backend.url}/console-api`);
    const token = await page.evaluate(() => (window as unknown as { __scriptedDesktop: { tokens: Map<string, string> } }).__scriptedDesktop.tokens.get('loopback:ws-loopback-1'));
    expect(token).toBeTruthy();
    expect(await page.evaluate(() => Object.entries(localStorage).flat().join('\n'))).not.toContain(token!);
    expect(violations).toEqual([]);
  });

  it('a callback link this client did not ask for waits for the user, and changes nothing until confirmed', async () => {
    const page = await desktopPage();
    await page.getByRole('button', { name: 'Continue to sign in' }).waitFor();
    const foreign = await callbackFor(`${backend.url}/sso/handoff?returnUrl=${encodeURIComponent('vorn://auth/callback')}`);
    await deliver(page, foreign);
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Sign in with this link?').waitFor();
    // Behind the question the picker stays: the session has not changed.
    expect(await page.locator('.login-page').count()).toBe(1);

    await dialog.getByRole('button', { name: 'Ignore', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Continue to sign in' }).waitFor();
    expect(await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('vorn-front-session:')))).toEqual([]);

    await deliver(page, await callbackFor(`${backend.url}/sso/handoff?returnUrl=${encodeURIComponent('vorn://auth/callback')}`));
    await page.getByRole('alertdialog').getByRole('button', { name: 'Sign in with this link' }).click();
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
  });

  it('an expired session at start-up shows the error card with the way back to sign-in', async () => {
    const page = await desktopPage();
    await page.getByRole('button', { name: 'Continue to sign in' }).click();
    await deliver(page, await callbackFor((await openedUrls(page))[0]!));
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
    const token = await page.evaluate(() => (window as unknown as { __scriptedDesktop: { tokens: Map<string, string> } }).__scriptedDesktop.tokens.get('loopback:ws-loopback-1'));
    await fetch(`${backend.url}/__test/auth/tokens/${token}`, { method: 'POST', body: JSON.stringify({ state: 'expired' }) });
    // A reload at start-up never re-authenticates by itself in the desktop shell: the error card offers the way back.
    await page.reload();
    // The card carries the backend's guidance for the expired token; the stored scope is gone.
    await page.getByRole('heading', { name: 'Your session has expired' }).waitFor();
    expect(await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('vorn-front-session:')))).toEqual([]);
    await page.getByRole('button', { name: 'Back to sign in' }).click();
    await page.getByRole('button', { name: 'Continue to sign in' }).waitFor();
  });

  it('the callback of another hand-off, arriving while ours is open, waits for the user', async () => {
    const page = await desktopPage();
    await page.getByRole('button', { name: 'Continue to sign in' }).click();
    await expect.poll(() => openedUrls(page)).toHaveLength(1);
    const [ours] = await openedUrls(page);
    expect(new URL(new URL(ours!).searchParams.get('returnUrl')!).searchParams.get('handOff')).toMatch(/^[0-9a-f]{32}$/);

    // Within the same minutes, a console answers a hand-off that this page never started.
    await deliver(page, await callbackFor(`${backend.url}/sso/handoff?returnUrl=${encodeURIComponent('vorn://auth/callback')}`));
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Sign in with this link?').waitFor();
    await dialog.getByRole('button', { name: 'Ignore', exact: true }).click();
    await dialog.waitFor({ state: 'detached' });

    // Our own callback still signs in without asking.
    await deliver(page, await callbackFor(ours!));
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
    expect(await page.getByRole('alertdialog').count()).toBe(0);
  });

  it('two expiries in one page life each lead to one re-authentication', async () => {
    const page = await desktopPage();
    await page.getByRole('button', { name: 'Continue to sign in' }).click();
    await deliver(page, await callbackFor((await openedUrls(page))[0]!));
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();

    for (const round of [1, 2]) {
      const expired = await currentToken(page);
      await fetch(`${backend.url}/__test/auth/tokens/${expired}`, { method: 'POST', body: JSON.stringify({ state: 'expired' }) });
      // A burst of failing requests: one redirect, announced once.
      await Promise.all([requestAsAView(page), requestAsAView(page), requestAsAView(page)]);
      await page.getByText('Your session expired. Redirecting you to sign in again').first().waitFor();
      await expect.poll(() => openedUrls(page)).toHaveLength(1 + round);
      const handOff = new URL((await openedUrls(page))[round]!);
      expect(handOff.searchParams.get('reason')).toBe('token_expired');

      await deliver(page, await callbackFor(handOff.href));
      await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
      await expect.poll(() => currentToken(page)).not.toBe(expired);
      expect(await page.getByRole('alertdialog').count()).toBe(0);
      expect(await openedUrls(page)).toHaveLength(1 + round);
    }
  });
});

// Public pages of the web shell live outside the sign-in gate; the toasts, the sinks that turn
// failed requests into toasts and the request language are theirs too. Driven through the
// probe page: the shipped application with a handle on its backend access.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { APP_PROBE_DIST_DIR, APP_PROBE_PAGE, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from './harness';

interface RecordedRequest {
  method: string;
  path: string;
  headers: Record<string, string>;
}

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser;

beforeAll(async () => {
  backend = await startBackend();
  ui = await serveWebUi({
    distDir: APP_PROBE_DIST_DIR,
    indexFile: APP_PROBE_PAGE,
    runtimeConfig: {
      VITE_APP_SHELL: 'web',
      VITE_API_BASE_URL: backend.url,
      VITE_DEFAULT_LOCALE: 'en-US',
      VITE_DEFAULT_SOURCE_URL: `${backend.url}/sso/handoff`,
      VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
    },
  });
  browser = await startBrowser({ locale: 'en-US' });
});
afterAll(async () => {
  await browser?.close();
  await ui?.close();
  await backend?.close();
});

/** Asks the backend for the shared session the way the share page does: share token only. */
async function loadShare(page: Page): Promise<void> {
  await page.evaluate(async () => {
    const probe = (window as unknown as { __appProbe: { api: () => Promise<typeof import('../src/api')> } }).__appProbe;
    const { getCurrentSessionShare } = await probe.api();
    await getCurrentSessionShare({}, { headers: { 'X-Session-Share-Token': 'share-1' }, credentials: 'omit' }).catch(() => undefined);
  });
}

describe('public routes of the web shell', () => {
  it('the share route, signed out, shows a failed request as an error toast', async () => {
    const page = await browser.newPage();
    await page.goto(`${ui.url}/share/session#share-1`);
    await page.locator('.session-share-page').waitFor({ state: 'attached' });
    expect(new URL(page.url()).pathname).toBe('/share/session');
    // The page's own load of the unknown link settles first, so the log below is the probe's.
    await page.waitForLoadState('networkidle');
    await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });

    await loadShare(page);
    await page.locator('.ui-toast--error').waitFor();
    expect(await page.locator('.ui-toast--error').textContent()).toContain('Request failed');

    const log = (await (await fetch(`${backend.url}/__test/requests`)).json()) as RecordedRequest[];
    const share = log.find((request) => request.method === 'GET' && request.path === '/api/v1/session-shares/current');
    expect(share?.headers['accept-language']).toBe('en');
    expect(share?.headers['x-session-share-token']).toBe('share-1');
    expect(share?.headers['x-ai-auth-token']).toBeUndefined();
    // The page stayed where it was: no sign-in was asked for.
    expect(log.some((request) => request.path === '/sso/handoff')).toBe(false);
  });
});

// The built UI with the mock switch on and no backend at all: the sign-in gate signs in with the
// fixed local token and the pages draw from the in-page backend. Any request that leaves the page's
// own origin is refused and counted.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';

import { DIST_DIR, TEST_RESULTS_DIR, serveWebUi, startBackend, startBrowser, type StartedBrowser, type WebUiServer } from './harness';

let ui: WebUiServer;
let mockConfig: Record<string, string> = {};
/** The chunks that hold the in-page backend's handlers. */
const HANDLER_CHUNK = /\/(install|core)ApiMocks-[\w-]+\.js$/;
let browser: StartedBrowser | undefined;

interface Watched {
  page: Page;
  outside: string[];
  errors: string[];
}

async function open(target: string, colorScheme: 'light' | 'dark' = 'light', scripts: string[] = [], allowed: string[] = []): Promise<Watched> {
  browser = await startBrowser({ locale: 'en-US', colorScheme });
  const page = await browser.newPage();
  const outside: string[] = [];
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.pathname.endsWith('.js')) scripts.push(url.pathname);
    if (allowed.includes(url.origin)) return route.continue();
    if (url.origin === new URL(ui.url).origin && url.pathname !== '/remote-config.json') return route.continue();
    if (url.origin !== new URL(ui.url).origin) outside.push(`${route.request().method()} ${url.href}`);
    return route.fulfill({ status: 404, body: '' });
  });
  await page.goto(`${ui.url}${target}`);
  return { page, outside, errors };
}

/** The web shell keeps session tokens in per-tab session storage, never in local storage. */
async function storedValues(page: Page, area: 'localStorage' | 'sessionStorage'): Promise<string> {
  return page.evaluate((name) => {
    const storage = window[name];
    return Object.keys(storage).map((key) => `${key}=${storage.getItem(key) ?? ''}`).join('\n');
  }, area);
}

beforeAll(async () => {
  ui = await serveWebUi({ distDir: DIST_DIR });
  mockConfig = {
    VITE_APP_SHELL: 'web',
    VITE_API_USE_MOCK: 'true',
    // Nothing listens here: every answer must come from the page itself.
    VITE_API_BASE_URL: 'http://127.0.0.1:9',
    VITE_DEFAULT_LOCALE: 'en-US',
    VITE_REMOTE_CONFIG_URL: `${ui.url}/remote-config.json`,
  };
  ui.setRuntimeConfig(mockConfig);
  await mkdir(TEST_RESULTS_DIR, { recursive: true });
});
afterAll(async () => {
  await ui?.close();
});
afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

describe('the UI with the mock switch off', () => {
  it('signs in at the loopback service and never fetches the in-page backend', async () => {
    const backend = await startBackend();
    ui.setRuntimeConfig({
      ...mockConfig,
      VITE_API_USE_MOCK: 'false',
      VITE_API_BASE_URL: backend.url,
      VITE_DEFAULT_SOURCE_URL: `${backend.url}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: `${ui.url}/agents` })}`,
    });
    const scripts: string[] = [];
    try {
      const { page } = await open('/agents', 'light', scripts, [new URL(backend.url).origin]);
      await page.locator('article.agents-page__card').first().waitFor();
      await page.waitForLoadState('networkidle');
      expect(scripts.some((script) => script.includes('/assets/index-'))).toBe(true);
      expect(scripts.filter((script) => HANDLER_CHUNK.test(script))).toEqual([]);
    } finally {
      ui.setRuntimeConfig(mockConfig);
      await backend.close();
    }
  });
});

describe('the UI with the mock switch on and no backend', () => {
  it.each(['light', 'dark'] as const)('signs in with the local token and lists the sample agents (%s)', async (colorScheme) => {
    const scripts: string[] = [];
    const { page, outside, errors } = await open('/agents', colorScheme, scripts);
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
    await page.locator('article.agents-page__card').first().waitFor();
    expect(await page.locator('article.agents-page__card').count()).toBe(7);
    expect(await page.getByRole('heading', { level: 2, name: 'Support Triage' }).isVisible()).toBe(true);
    expect(await storedValues(page, 'sessionStorage')).toContain('mock-local-token');
    expect(await storedValues(page, 'localStorage')).not.toContain('mock-local-token');
    expect(scripts.filter((script) => HANDLER_CHUNK.test(script))).toHaveLength(2);
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `mock-backend-agents-${colorScheme}.png`), fullPage: true });
    expect(outside).toEqual([]);
    expect(errors).toEqual([]);
  });

  it('searches the agents in the page', async () => {
    const { page, outside } = await open('/agents');
    await page.locator('article.agents-page__card').first().waitFor();
    await page.getByRole('searchbox').fill('scout');
    await expect.poll(() => page.locator('article.agents-page__card').count(), { timeout: 10_000 }).toBe(1);
    expect(await page.getByRole('heading', { level: 2, name: 'Research Scout' }).isVisible()).toBe(true);
    expect(outside).toEqual([]);
  });

  it('opens the scheduled-task console of an agent', async () => {
    const { page, outside, errors } = await open('/agents/agt_mock_001/workspace/scheduled');
    await page.locator('.scheduled-task-card').first().waitFor();
    expect(await page.locator('.scheduled-task-card').count()).toBeGreaterThan(0);
    expect(await page.getByText('Weekly dependency review').first().isVisible()).toBe(true);
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'mock-backend-scheduled-tasks.png'), fullPage: true });
    expect(outside).toEqual([]);
    expect(errors).toEqual([]);
  });
});

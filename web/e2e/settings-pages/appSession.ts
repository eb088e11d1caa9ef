// The built web UI signed in against the loopback backend, for the settings and console pages.
// Every test gets a fresh browser profile; the source console signs the user in at once and
// sends the browser back to the page asked for.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';

import { DIST_DIR, serveWebUi, startBackend, startBrowser, TEST_RESULTS_DIR, type StartedBackend, type StartedBrowser, type WebUiServer } from '../harness';

export interface RecordedRequest {
  method: string;
  path: string;
  query: string;
  headers: Record<string, string>;
  body?: string;
}

export interface AppSession {
  backendUrl(): string;
  /** Opens `address` (path and query) signed in; resolves once the page has settled. */
  open(address: string, options?: { colorScheme?: 'light' | 'dark'; locale?: string; extraConfig?: Record<string, string> }): Promise<Page>;
  control(method: string, pathname: string, body?: unknown): Promise<unknown>;
  requests(): Promise<RecordedRequest[]>;
  screenshot(page: Page, name: string): Promise<void>;
}

export function setUpAppSession(
  defaultConfig: Record<string, string> = {},
  distDir: string = DIST_DIR,
  options: { desktopPolicy?: boolean } = {},
): AppSession {
  let backend: StartedBackend;
  let ui: WebUiServer;
  let browser: StartedBrowser | null = null;

  beforeAll(async () => {
    backend = await startBackend();
    ui = await serveWebUi({ distDir, ...(options.desktopPolicy ? { desktopPolicy: { connectSrc: [backend.url] } } : {}) });
  });
  afterAll(async () => {
    await ui?.close();
    await backend?.close();
  });
  beforeEach(async () => {
    await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
  });
  afterEach(async () => {
    await browser?.close();
    browser = null;
  });

  return {
    backendUrl: () => backend.url,
    async open(address, openOptions = {}) {
      const handOff = `${backend.url}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: `${ui.url}${address}` })}`;
      ui.setRuntimeConfig({
        VITE_APP_SHELL: 'web',
        VITE_API_BASE_URL: backend.url,
        VITE_DEFAULT_LOCALE: openOptions.locale ?? 'en-US',
        VITE_DEFAULT_SOURCE_URL: handOff,
        VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
        ...defaultConfig,
        ...openOptions.extraConfig,
      });
      browser = await startBrowser({ locale: openOptions.locale ?? 'en-US', colorScheme: openOptions.colorScheme ?? 'light' });
      const page = await browser.newPage();
      await page.goto(`${ui.url}${address}`);
      await page.waitForURL((url) => url.searchParams.has('sessionScope'));
      return page;
    },
    async control(method, pathname, body) {
      const response = await fetch(`${backend.url}${pathname}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });
      const text = await response.text();
      return text ? (JSON.parse(text) as unknown) : null;
    },
    async requests() {
      return (await (await fetch(`${backend.url}/__test/requests`)).json()) as RecordedRequest[];
    },
    async screenshot(page, name) {
      await mkdir(TEST_RESULTS_DIR, { recursive: true });
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `${name}.png`), fullPage: true });
    },
  };
}

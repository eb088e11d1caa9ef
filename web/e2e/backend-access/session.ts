// Shared set-up of the browser tests that drive the backend-access page: one browser, loopback
// backend and page server per file, and a fresh page per test.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';

import {
  BACKEND_ACCESS_DIST_DIR,
  serveWebUi,
  startBackend,
  startBrowser,
  type StartedBackend,
  type StartedBrowser,
  type WebUiServer,
} from '../harness';

const PAGE_PATH = 'e2e/backend-access/backend-access.html';

export interface BackendAccessSession {
  backendUrl: () => string;
  /** Calls a /__test/ control route of the loopback backend. */
  control: (method: string, route: string, body?: unknown) => Promise<unknown>;
  /** Opens the page; `pausedClock` hands the page's timers to the test. */
  openPage: (options?: { pausedClock?: boolean }) => Promise<Page>;
}

export function setUpBackendAccessSession(): BackendAccessSession {
  let browser: StartedBrowser | undefined;
  let backend: StartedBackend | undefined;
  let web: WebUiServer | undefined;
  const pages: Page[] = [];

  beforeAll(async () => {
    backend = await startBackend();
    // Served from an origin of its own, the page reaches the backend cross-origin as the web shell does.
    web = await serveWebUi({
      distDir: BACKEND_ACCESS_DIST_DIR,
      indexFile: PAGE_PATH,
      runtimeConfig: { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url },
    });
    browser = await startBrowser({ locale: 'en-US' });
  });
  afterEach(async () => {
    await Promise.all(pages.splice(0).map((page) => page.close()));
  });
  afterAll(async () => {
    await browser?.close();
    await web?.close();
    await backend?.close();
  });

  const started = () => {
    if (!backend) throw new Error('the loopback backend has not started');
    return backend;
  };
  return {
    backendUrl: () => started().url,
    async control(method, route, body) {
      const reply = await fetch(`${started().url}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
      const text = await reply.text();
      return text === '' ? null : (JSON.parse(text) as unknown);
    },
    async openPage({ pausedClock = false } = {}) {
      if (!browser || !web) throw new Error('the page server has not started');
      const page = await browser.newPage();
      pages.push(page);
      if (pausedClock) await page.clock.install();
      await page.goto(`${web.url}/${PAGE_PATH}`);
      await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
      // From here on the page's timers move only when the test moves them.
      if (pausedClock) await page.clock.pauseAt(Date.now() + 1000);
      return page;
    },
  };
}

// Shared set-up of the browser tests that drive the backend-access harness: one browser,
// loopback backend and harness page per file, and a fresh page per test.
import type { Browser, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';

import { startBrowser } from './browser';
import { serveHarnessPage, type HarnessServer } from './harnessPage';
import { startLoopbackBackend, type LoopbackBackend } from './loopbackBackend';

export interface HarnessSession {
  backendUrl: () => string;
  /** Calls a /__test/ control route of the loopback backend. */
  control: (method: string, route: string, body?: unknown) => Promise<unknown>;
  /** Opens the harness against the backend; `pausedClock` hands the page's timers to the test. */
  openPage: (options?: { pausedClock?: boolean }) => Promise<Page>;
}

export function setUpHarnessSession(): HarnessSession {
  let browser: Browser | undefined;
  let backend: LoopbackBackend | undefined;
  let harness: HarnessServer | undefined;
  const pages: Page[] = [];

  beforeAll(async () => {
    [browser, backend, harness] = await Promise.all([startBrowser(), startLoopbackBackend(), serveHarnessPage()]);
  });
  afterEach(async () => {
    await Promise.all(pages.splice(0).map((page) => page.close()));
  });
  afterAll(async () => {
    await browser?.close();
    await backend?.close();
    await harness?.close();
  });

  const started = () => {
    if (!backend) throw new Error('the loopback backend has not started');
    return backend;
  };
  return {
    backendUrl: () => started().url,
    control: (method, route, body) => started().control(method, route, body),
    async openPage({ pausedClock = false } = {}) {
      if (!browser || !backend || !harness) throw new Error('the harness has not started');
      const page = await browser.newPage();
      pages.push(page);
      if (pausedClock) await page.clock.install();
      await page.goto(`${harness.url}/?api=${encodeURIComponent(backend.url)}`);
      await page.waitForSelector('body[data-ready="true"]', { state: 'attached' });
      // From here on the page's timers move only when the test moves them.
      if (pausedClock) await page.clock.pauseAt(Date.now() + 1000);
      return page;
    },
  };
}

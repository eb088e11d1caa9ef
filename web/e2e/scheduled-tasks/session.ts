// Shared set-up of the scheduled-task console's browser tests: the loopback backend, the console
// page served cross-origin as the web shell does, and one browser per file.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';

import { SCHEDULED_TASKS_DIST_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from '../harness';

const PAGE_PATH = 'e2e/scheduled-tasks/scheduled-tasks.html';

export interface ConsoleSession {
  control: <T = unknown>(method: string, route: string, body?: unknown) => Promise<T>;
  /** Opens the console; `clock` fixes the page's time first, `theme` and `locale` its stored choices. */
  open: (query: Record<string, string>, options?: { clock?: number; theme?: 'light' | 'dark'; locale?: string }) => Promise<Page>;
}

export function setUpConsoleSession(browserOptions: { locale?: string; timezoneId?: string } = {}): ConsoleSession {
  let browser: StartedBrowser | undefined;
  let backend: StartedBackend | undefined;
  let web: WebUiServer | undefined;
  const pages: Page[] = [];

  beforeAll(async () => {
    backend = await startBackend();
    web = await serveWebUi({
      distDir: SCHEDULED_TASKS_DIST_DIR,
      indexFile: PAGE_PATH,
      runtimeConfig: { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url },
    });
    browser = await startBrowser({ locale: browserOptions.locale ?? 'en-US', timezoneId: browserOptions.timezoneId ?? 'Asia/Shanghai' });
  });
  afterEach(async () => {
    await Promise.all(pages.splice(0).map((page) => page.close()));
    await fetch(`${backend?.url}/__test/scheduled-jobs/state`, { method: 'DELETE' });
    await fetch(`${backend?.url}/__test/webhooks/state`, { method: 'DELETE' });
  });
  afterAll(async () => {
    await browser?.close();
    await web?.close();
    await backend?.close();
  });

  return {
    async control(method, route, body) {
      if (!backend) throw new Error('the loopback backend has not started');
      const reply = await fetch(`${backend.url}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
      const text = await reply.text();
      return (text === '' ? null : JSON.parse(text)) as never;
    },
    async open(query, options = {}) {
      if (!browser || !web) throw new Error('the page server has not started');
      const page = await browser.newPage();
      pages.push(page);
      if (options.clock !== undefined) {
        await page.clock.install({ time: options.clock });
        // The test clock's Date hands back plain dates even to subclasses (the UTC wall-day dates
        // of the calendar); constructing through a proxy keeps the subclass a real browser keeps.
        await page.addInitScript(() => {
          const ClockDate = window.Date;
          window.Date = new Proxy(ClockDate, {
            construct(target, args, newTarget) {
              const date = Reflect.construct(target, args) as Date;
              if (newTarget !== window.Date) Object.setPrototypeOf(date, (newTarget as typeof Date).prototype);
              return date;
            },
          });
        });
      }
      await page.addInitScript(
        ([theme, locale]) => {
          if (theme) localStorage.setItem('vorn-front-theme', theme);
          if (locale) localStorage.setItem('vorn-front-locale', locale);
        },
        [options.theme ?? 'light', options.locale ?? 'en-US'] as const,
      );
      await page.goto(`${web.url}/${PAGE_PATH}?${new URLSearchParams(query)}`);
      return page;
    },
  };
}

export interface StoredJob {
  uuid: string;
  title: string;
  status: string;
  [key: string]: unknown;
}

export const jobsOf = async (session: ConsoleSession): Promise<StoredJob[]> =>
  (await session.control<{ jobs: StoredJob[] }>('GET', '/__test/scheduled-jobs/state')).jobs;

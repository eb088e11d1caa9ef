// Shared set-up of the skills console's browser tests: the loopback backend, the skill
// marketplace and its package store (each on its own origin), the console page served
// cross-origin as the web shell does, and one browser per file.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';

import {
  serveWebUi,
  SKILLS_DIST_DIR,
  startBackend,
  startBrowser,
  startSkillMarketplace,
  type StartedBackend,
  type StartedBrowser,
  type StartedSkillMarketplace,
  type WebUiServer,
} from '../harness';

const PAGE_PATH = 'e2e/skills/skills.html';

export type Service = 'backend' | 'marketplace' | 'store';

export interface SkillsSession {
  control: <T = unknown>(service: Service, method: string, route: string, body?: unknown) => Promise<T>;
  open: (query?: Record<string, string>, options?: { locale?: string; theme?: 'light' | 'dark' }) => Promise<Page>;
  urls: () => Record<Service, string>;
}

export interface RecordedUpload {
  fields: Record<string, string>;
  fileName: string;
  fileType: string;
  size: number;
}

export function setUpSkillsSession(): SkillsSession {
  let browser: StartedBrowser | undefined;
  let backend: StartedBackend | undefined;
  let market: StartedSkillMarketplace | undefined;
  let web: WebUiServer | undefined;
  const pages: Page[] = [];
  const urls = (): Record<Service, string> => {
    if (!backend || !market) throw new Error('the loopback services have not started');
    return { backend: backend.url, marketplace: market.marketplace.url, store: market.store.url };
  };

  beforeAll(async () => {
    backend = await startBackend();
    market = await startSkillMarketplace();
    web = await serveWebUi({
      distDir: SKILLS_DIST_DIR,
      indexFile: PAGE_PATH,
      runtimeConfig: {
        VITE_APP_SHELL: 'web',
        VITE_API_BASE_URL: backend.url,
        VITE_SKILL_MARKETPLACE_BASE_URL: market.marketplace.url,
        VITE_SKILL_MARKETPLACE_PACKAGE_BASE_URL: `${market.store.url}/`,
      },
    });
    browser = await startBrowser({ locale: 'en-US' });
  });
  afterEach(async () => {
    await Promise.all(pages.splice(0).map((page) => page.close()));
    const { backend: b, marketplace: m, store: s } = urls();
    await Promise.all([
      fetch(`${b}/__test/skills/state`, { method: 'DELETE' }),
      fetch(`${b}/__test/requests`, { method: 'DELETE' }),
      fetch(`${m}/__test/marketplace`, { method: 'DELETE' }),
      fetch(`${m}/__test/requests`, { method: 'DELETE' }),
      fetch(`${s}/__test/store`, { method: 'DELETE' }),
      fetch(`${s}/__test/requests`, { method: 'DELETE' }),
    ]);
  });
  afterAll(async () => {
    await browser?.close();
    await web?.close();
    await market?.close();
    await backend?.close();
  });

  return {
    urls,
    async control(service, method, route, body) {
      const reply = await fetch(`${urls()[service]}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
      const text = await reply.text();
      return (text === '' ? null : JSON.parse(text)) as never;
    },
    async open(query = {}, options = {}) {
      if (!browser || !web) throw new Error('the page server has not started');
      const page = await browser.newPage();
      pages.push(page);
      await page.addInitScript(
        ([theme, locale]) => {
          localStorage.setItem('vorn-front-theme', theme);
          localStorage.setItem('vorn-front-locale', locale);
        },
        [options.theme ?? 'light', options.locale ?? 'en-US'] as const,
      );
      await page.goto(`${web.url}/${PAGE_PATH}?${new URLSearchParams(query)}`);
      return page;
    },
  };
}

export interface LoggedRequest {
  method: string;
  path: string;
  query: string;
  headers: Record<string, string>;
}

export const requestsOf = (session: SkillsSession, service: Service) => session.control<LoggedRequest[]>(service, 'GET', '/__test/requests');
export const uploadsOf = async (session: SkillsSession) => (await session.control<{ uploads: RecordedUpload[] }>('backend', 'GET', '/__test/skills/state')).uploads;

// A walk over the signed-in pages and the public share page with the mock switch on, in both
// languages: every page must open without an uncaught error, a failed request, the route-error
// page, an error toast or a raw translation key. Operations with an id are answered in the page;
// the few without one reach the loopback backend.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import {
  DIST_DIR,
  serveWebUi,
  startBackend,
  startBrowser,
  startSkillMarketplace,
  type StartedBackend,
  type StartedBrowser,
  type StartedSkillMarketplace,
  type WebUiServer,
} from './harness';

// Operations the catalogue gives no id always reach the real backend, the mock switch or not:
// the agent's bot and its skill and tool-server installations. Without a backend they fail,
// and their views must take that calmly (no error toast, no error page: checked below).
const WITHOUT_OPERATION_ID = /^\/api\/v1\/agents\/[^/]+\/(bot|skills|mcps)$/;

const AGENT = '/agents/agt_mock_001';
const ROUTES = [
  '/agents',
  `${AGENT}/workspace`,
  `${AGENT}/workspace/knowledge`,
  `${AGENT}/workspace/bot`,
  `${AGENT}/workspace/collaboration`,
  `${AGENT}/workspace/scheduled`,
  `${AGENT}/workspace/task-intake`,
  `${AGENT}/workspace/skills`,
  `${AGENT}/workspace/mcp-servers`,
  `${AGENT}/workspace/message-channels`,
  `${AGENT}/workspace/profile`,
  `${AGENT}/edit`,
  '/playground/chat',
  '/settings/general',
  '/settings/clients',
  '/settings/developer-tools',
  '/settings/skills',
  '/settings/mcp-servers',
  '/settings/token-stats',
];
// Three or more dotted words standing alone: a key the page failed to translate (a version number is none).
const RAW_KEY = /(?:^|\s)([a-z][\w-]*(?:\.[a-zA-Z][\w-]*){2,})(?=\s|$)/m;

let backend: StartedBackend;
let market: StartedSkillMarketplace;
let ui: WebUiServer;
let browser: StartedBrowser | undefined;

interface Findings {
  problems: string[];
}

async function visit(page: Page, route: string, findings: Findings, ready?: string): Promise<void> {
  await page.goto(`${ui.url}${route}`);
  await page.waitForLoadState('networkidle');
  if (ready) await page.locator(ready).first().waitFor({ timeout: 20_000 });
  await page.locator('main, [role="main"], .agents-page, .settings-page').first().waitFor({ state: 'attached' }).catch(() => undefined);
  if ((await page.locator('.error-demo-page').count()) > 0) findings.problems.push(`${route}: route-error page`);
  for (const toast of await page.locator('.ui-toast--error').allInnerTexts()) findings.problems.push(`${route}: error toast ${toast.replace(/\s+/g, ' ')}`);
  const raw = RAW_KEY.exec(await page.locator('body').innerText());
  if (raw) findings.problems.push(`${route}: raw key ${raw[1]}`);
}

async function shareToken(): Promise<string> {
  await fetch(`${backend.url}/__test/history/shared-mock/generate`, { method: 'POST', body: JSON.stringify({ count: 6, seed: 3 }) });
  const reply = await fetch(`${backend.url}/api/v1/sessions/shared-mock/shares?share_base_url=${encodeURIComponent(`${ui.url}/share/session`)}`, {
    method: 'POST',
    body: JSON.stringify({ expires_at: null }),
  });
  return ((await reply.json()) as { content: { token: string } }).content.token;
}

beforeAll(async () => {
  backend = await startBackend();
  market = await startSkillMarketplace();
  ui = await serveWebUi({ distDir: DIST_DIR });
  ui.setRuntimeConfig({
    VITE_APP_SHELL: 'web',
    VITE_API_USE_MOCK: 'true',
    VITE_API_BASE_URL: backend.url,
    VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
    // The release host and the skill marketplace are services of their own; the loopback plays both.
    VITE_TEST_RELEASE_HOST: backend.url,
    VITE_SKILL_MARKETPLACE_BASE_URL: market.marketplace.url,
    VITE_SKILL_MARKETPLACE_PACKAGE_BASE_URL: market.store.url,
  });
});
afterAll(async () => {
  await browser?.close();
  await ui?.close();
  await backend?.close();
  await market?.close();
});

describe('the signed-in pages with the mock switch on', () => {
  it.each(['en-US', 'zh-CN'])('open cleanly in %s', async (locale) => {
    browser = await startBrowser({ locale });
    const page = await browser.newPage();
    await page.addInitScript((value) => localStorage.setItem('vorn-front-locale', value), locale);
    const findings: Findings = { problems: [] };
    page.on('pageerror', (error) => findings.problems.push(`${page.url()}: uncaught ${error.message}`));
    page.on('requestfailed', (request) => {
      if (request.failure()?.errorText !== 'net::ERR_ABORTED') findings.problems.push(`${request.method()} ${request.url()}: ${request.failure()?.errorText}`);
    });
    page.on('response', (response) => {
      if (response.status() >= 400 && !response.url().endsWith('/no-remote-config.json') && !WITHOUT_OPERATION_ID.test(new URL(response.url()).pathname)) {
        findings.problems.push(`${response.request().method()} ${response.url()}: ${response.status()}`);
      }
    });
    for (const route of ROUTES) await visit(page, route, findings);
    // The public share page reads a snapshot by its token alone, from the loopback.
    await visit(page, `/share/session#${await shareToken()}`, findings, '.collaboration-chat-panel__log [data-message-id]');
    // Without the brand's own account pages, the sign-in addresses lead into the application.
    for (const route of ['/login', '/register']) {
      await page.goto(`${ui.url}${route}`);
      await page.waitForURL((url) => url.pathname === '/agents');
    }
    await browser.close();
    browser = undefined;
    expect(findings.problems).toEqual([]);
  });
});

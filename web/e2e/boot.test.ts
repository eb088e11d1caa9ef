import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import {
  DIST_DIR,
  REMOTE_CONFIG_PATH,
  scriptReleaseHost,
  serveWebUi,
  startBackend,
  startBrowser,
  type StartedBackend,
  type StartedBrowser,
  type WebUiServer,
} from './harness';

const OTHER_CONFIG_PATH = '/vorn-app/config/keph/beta/current.json';
const CACHE_PREFIX = 'vorn-front-remote-runtime-config:';

let backend: StartedBackend;
let web: WebUiServer;
let browser: StartedBrowser;
let page: Page;

// No default source address (an invalid setting counts as none): without a session the page
// stays on its sign-in card instead of leaving for the source console.
function preset(path: string, extra: Record<string, string> = {}) {
  return { VITE_APP_SHELL: 'web', VITE_REMOTE_CONFIG_URL: `${backend.url}${path}`, VITE_DEFAULT_SOURCE_URL: 'none', ...extra };
}

function remoteDocument(title: string, extra: Record<string, string> = {}) {
  return { configVersion: title, runtimeConfig: { VITE_APP_TITLE_ZH_CN: title, VITE_APP_TITLE_EN_US: title, ...extra } };
}

async function bootedPage(): Promise<void> {
  await page.goto(web.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0, null, { timeout: 15_000 });
}

beforeAll(async () => {
  backend = await startBackend();
  web = await serveWebUi({ distDir: DIST_DIR });
  browser = await startBrowser({ locale: 'zh-CN' });
});

afterAll(async () => {
  await browser?.close();
  await web?.close();
  await backend?.close();
});

afterEach(async () => {
  await page?.close();
  await fetch(`${backend.url}/__test/release-host`, { method: 'DELETE' });
});

describe('boot with the remote runtime configuration', () => {
  it('applies the remote document: title, brand icon, and its cache entry', async () => {
    page = await browser.newPage();
    web.setRuntimeConfig(preset(REMOTE_CONFIG_PATH));
    await scriptReleaseHost(backend.url, {
      path: REMOTE_CONFIG_PATH,
      body: remoteDocument('远程标题', { VITE_IS_CORVANTA_PLATFORM: 'true', VITE_APP_SHELL: 'desktop' }),
    });
    await bootedPage();
    expect(await page.title()).toContain('远程标题');
    expect(await page.getAttribute('link[rel~="icon"]', 'href')).toBe('/brand/vorn-icon-jaxo.svg');
    const cached = await page.evaluate((key) => localStorage.getItem(key), `${CACHE_PREFIX}${backend.url}${REMOTE_CONFIG_PATH}`);
    expect(JSON.parse(cached ?? 'null')).toMatchObject({ configVersion: '远程标题' });
    // The remote document cannot switch the shell: the page keeps the preset's web shell.
    expect(await page.evaluate(() => (window as unknown as { __APP_RUNTIME_CONFIG__: Record<string, string> }).__APP_RUNTIME_CONFIG__.VITE_APP_SHELL)).toBe('web');
  });

  it('on a 500 applies the cached copy of the same URL and never another URL\'s', async () => {
    page = await browser.newPage();
    web.setRuntimeConfig(preset(REMOTE_CONFIG_PATH));
    await scriptReleaseHost(backend.url, { path: REMOTE_CONFIG_PATH, body: remoteDocument('缓存甲') });
    await bootedPage();
    expect(await page.title()).toContain('缓存甲');

    await scriptReleaseHost(backend.url, { path: REMOTE_CONFIG_PATH, status: 500, body: remoteDocument('服务器错误') });
    await bootedPage();
    expect(await page.title()).toContain('缓存甲');

    // Another URL that has never answered has no cache of its own: built-in settings.
    web.setRuntimeConfig(preset(OTHER_CONFIG_PATH));
    await scriptReleaseHost(backend.url, { path: OTHER_CONFIG_PATH, status: 500 });
    await bootedPage();
    expect(await page.title()).toBe('Keph Agent Ridor');
  });

  it('boots on the cache about 4 s after a release host that never answers', async () => {
    page = await browser.newPage();
    web.setRuntimeConfig(preset(REMOTE_CONFIG_PATH));
    await scriptReleaseHost(backend.url, { path: REMOTE_CONFIG_PATH, body: remoteDocument('慢速缓存') });
    await bootedPage();

    await scriptReleaseHost(backend.url, { path: REMOTE_CONFIG_PATH, neverAnswer: true });
    const started = Date.now();
    await bootedPage();
    const elapsed = Date.now() - started;
    expect(elapsed).toBeGreaterThanOrEqual(3_900);
    expect(elapsed).toBeLessThan(12_000);
    expect(await page.title()).toContain('慢速缓存');
  });
});

describe('start-up placeholder', () => {
  // While the configuration request hangs the root stays empty, so the host page's own
  // placeholder is what the user sees.
  async function placeholderAt(pathname: string, brand: string) {
    page = await browser.newPage();
    web.setRuntimeConfig(preset(REMOTE_CONFIG_PATH, { VITE_PRODUCT_BRAND: brand }));
    await scriptReleaseHost(backend.url, { path: REMOTE_CONFIG_PATH, neverAnswer: true });
    await page.goto(`${web.url}${pathname}`, { waitUntil: 'domcontentloaded' });
    return page.evaluate(() => {
      const holder = document.getElementById('pelisk-auth-startup')!;
      const image = holder.querySelector('img')!;
      return {
        shown: getComputedStyle(holder).display !== 'none',
        logo: image.hidden ? null : image.getAttribute('src'),
      };
    });
  }

  it.each([
    ['/login/', 'pelisk', { shown: true, logo: '/brand/vorn-icon-pelisk.svg' }],
    ['/register', 'keph', { shown: true, logo: null }],
    ['/login/extra', 'pelisk', { shown: false, logo: null }],
  ])('on %s with the %s brand', async (pathname, brand, expected) => {
    expect(await placeholderAt(pathname, brand)).toEqual(expected);
  });
});

describe('start-up failure', () => {
  it('shows the failure screen with diagnostics when the configuration cannot resolve', async () => {
    page = await browser.newPage();
    web.setRuntimeConfig(preset(REMOTE_CONFIG_PATH, { VITE_PRODUCT_BRAND: 'acme' }));
    await scriptReleaseHost(backend.url, { path: REMOTE_CONFIG_PATH, body: remoteDocument('x') });
    await page.goto(web.url);
    await page.waitForSelector('[data-startup-recovery]');
    expect(await page.textContent('.app-bootstrap__loading-title')).toBe('应用启动失败');
    expect(await page.textContent('.app-bootstrap__detail')).toContain('message: VITE_PRODUCT_BRAND must be keph, jaxo or pelisk');
    const actions = await page.$$eval('[data-startup-recovery] button', (buttons) => buttons.map((b) => b.getAttribute('data-action')));
    expect(actions).toEqual(['reload', 'copy-diagnostic']);
  });
});

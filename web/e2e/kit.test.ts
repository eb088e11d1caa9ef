import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import {
  KIT_DIST_DIR,
  TEST_RESULTS_DIR,
  recordPolicyViolations,
  serveWebUi,
  startBrowser,
  type StartedBrowser,
  type WebUiServer,
} from './harness';

// The kit review page is served under the desktop window's policy, so any style element a
// library injects without the page's nonce shows up as a violation here.

let web: WebUiServer;
let browser: StartedBrowser;
let page: Page;
let violations: string[];

async function openKit(): Promise<void> {
  page = await browser.newPage();
  violations = await recordPolicyViolations(page);
  await page.goto(web.url);
  await page.waitForSelector('[data-testid="kit-showcase"]');
}

/** Every visible text node's trimmed text, in document order. */
function visibleTexts(): Promise<string[]> {
  return page.evaluate(() => {
    const texts: string[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent?.trim();
      const parent = node.parentElement;
      if (!text || !parent || parent.closest('[aria-hidden="true"], script, style')) continue;
      const rect = parent.getBoundingClientRect();
      const style = getComputedStyle(parent);
      if (rect.width === 0 || rect.height === 0 || style.visibility === 'hidden' || style.display === 'none') continue;
      texts.push(text);
    }
    return texts;
  });
}

const HAN = /\p{Script=Han}/u;

beforeAll(async () => {
  web = await serveWebUi({ distDir: KIT_DIST_DIR, indexFile: 'e2e/kit/kit.html', desktopPolicy: {} });
  browser = await startBrowser({ locale: 'zh-CN', colorScheme: 'light' });
  await mkdir(TEST_RESULTS_DIR, { recursive: true });
});

afterAll(async () => {
  await browser?.close();
  await web?.close();
});

afterEach(async () => {
  await page?.close();
});

describe('kit review page', () => {
  it('draws every control in both themes under the desktop policy', async () => {
    await openKit();
    for (const theme of ['light', 'dark'] as const) {
      await page.getByRole('tab', { name: theme === 'light' ? '浅色' : '深色' }).click();
      await page.waitForFunction((name) => document.documentElement.dataset.theme === name, theme);
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `kit-${theme}.png`), fullPage: true });
    }

    // Overlays inject their own styles (scroll lock, list viewport): open each once.
    await page.getByRole('button', { name: '打开对话框' }).click();
    await page.waitForSelector('.ui-modal');
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'kit-dark-modal.png') });
    await page.keyboard.press('Escape');
    await page.getByRole('combobox', { name: '模型' }).click();
    await page.waitForSelector('.ui-select__content');
    await page.keyboard.press('Escape');
    const skills = page.getByRole('combobox', { name: '技能' });
    const box = await skills.boundingBox();
    // Its middle holds a tag's remove control; open it from the chevron end.
    await skills.click({ position: { x: (box?.width ?? 40) - 12, y: (box?.height ?? 32) / 2 } });
    await page.waitForSelector('.ui-multi-select__content');
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: '更多操作' }).click();
    await page.waitForSelector('.ui-action-menu');
    await page.keyboard.press('Escape');

    expect(violations).toEqual([]);
    const styleWithoutNonce = await page.evaluate(
      () => Array.from(document.querySelectorAll('style')).filter((s) => !s.nonce).length,
    );
    expect(styleWithoutNonce).toBe(0);
  });

  it('keeps the dark theme across a reload', async () => {
    await openKit();
    await page.getByRole('tab', { name: '深色' }).click();
    await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
    await page.reload();
    await page.waitForSelector('[data-testid="kit-showcase"]');
    expect(await page.evaluate(() => document.documentElement.dataset.theme)).toBe('dark');
    expect(await page.evaluate(() => localStorage.getItem('vorn-front-theme'))).toBe('dark');
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgb(17, 20, 24)');
    await page.getByRole('tab', { name: '浅色' }).click();
  });

  it('changes every visible text when the language switches', async () => {
    await openKit();
    const chinese = await visibleTexts();
    expect(chinese.filter((text) => HAN.test(text)).length).toBeGreaterThan(50);

    await page.getByRole('tab', { name: 'English' }).click();
    await page.waitForFunction(() => document.documentElement.lang === 'en-US');
    const english = await visibleTexts();
    expect(english.filter((text) => HAN.test(text) && text !== '简体中文')).toEqual([]);
    expect(english.length).toBe(chinese.length);
    expect(await page.evaluate(() => localStorage.getItem('vorn-front-locale'))).toBe('en-US');

    await page.reload();
    await page.waitForSelector('[data-testid="kit-showcase"]');
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('en-US');
    await page.getByRole('tab', { name: '简体中文' }).click();
  });

  it('shows a toast above an open dialog and dismisses it by pointer', async () => {
    await openKit();
    await page.getByRole('button', { name: '打开对话框' }).click();
    await page.waitForSelector('.ui-modal');
    await page.locator('.ui-modal').getByRole('button', { name: '信息提示' }).click();
    const toast = page.locator('.ui-toast');
    await toast.waitFor();
    await page.getByRole('button', { name: '关闭提示' }).click();
    await toast.waitFor({ state: 'detached' });
    expect(await page.locator('.ui-modal').count()).toBe(1);
  });

  it('closes toast details with the first Escape and the toast with the second', async () => {
    await openKit();
    await page.getByRole('button', { name: '错误提示' }).click();
    await page.getByRole('button', { name: '错误详情' }).click();
    await page.waitForSelector('.ui-toast__details');
    await page.keyboard.press('Escape');
    await page.locator('.ui-toast__details').waitFor({ state: 'detached' });
    expect(await page.locator('.ui-toast').count()).toBe(1);
    await page.keyboard.press('Escape');
    await page.locator('.ui-toast').waitFor({ state: 'detached' });
  });
});

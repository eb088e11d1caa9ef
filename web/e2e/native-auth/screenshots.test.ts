// Every screen of the account pages in both themes and both languages, saved for review.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, it } from 'vitest';

import { TEST_RESULTS_DIR } from '../harness';
import { control, createAccount, newBrowser, openPage, PASSWORD, startWorld, type NativeAuthWorld } from './nativeAuthHarness';

const OUT = path.join(TEST_RESULTS_DIR, 'native-auth');
let world: NativeAuthWorld;

beforeAll(async () => {
  world = await startWorld();
  await mkdir(OUT, { recursive: true });
});
afterAll(async () => {
  await world?.ui.close();
  await world?.backend.close();
});

async function signIn(page: Page, username: string): Promise<void> {
  await page.locator('input[autocomplete="username"]').fill(username);
  await page.locator('input[autocomplete="current-password"]').fill(PASSWORD);
  await page.locator('.native-auth__submit').click();
}

async function settle(page: Page): Promise<void> {
  await page.waitForFunction(() => !document.querySelector('.native-auth__submit[disabled]') || document.querySelector('.native-auth__status'));
  await page.waitForTimeout(250);
}

describe.each([
  ['light', 'en-US'],
  ['dark', 'en-US'],
  ['light', 'zh-CN'],
  ['dark', 'zh-CN'],
] as const)('account pages in %s, %s', (theme, locale) => {
  it('are drawn on every screen', async () => {
    const browser = await newBrowser({ locale, colorScheme: theme });
    const shot = async (page: Page, name: string) => {
      await page.screenshot({ path: path.join(OUT, `${name}-${theme}-${locale}.png`) });
    };
    const fresh = async (width = 1280) => {
      const test = await openPage(browser, world);
      await test.page.addInitScript((value) => localStorage.setItem('vorn-front-locale', value), locale);
      await test.page.emulateMedia({ reducedMotion: 'reduce' });
      await test.page.setViewportSize({ width, height: 900 });
      return test.page;
    };
    const id = `${theme}-${locale}-${Date.now()}`;
    try {
      await control(world, 'sites', {});
      await control(world, 'challenge', { mode: 'solve' });
      let page = await fresh(1440);
      await page.goto(`${world.ui.url}/login`);
      await settle(page);
      await shot(page, 'login');

      await page.goto(`${world.ui.url}/login?deployment_id=site-b`);
      await page.locator('[data-loopback-challenge]').waitFor();
      await shot(page, 'login-challenge');

      await page.setViewportSize({ width: 1280, height: 1000 });
      await page.goto(`${world.ui.url}/register`);
      await settle(page);
      await page.locator('.native-auth__submit').click();
      await shot(page, 'register-invalid');
      await page.locator('input[autocomplete="tel-national"]').fill('13800000000');
      await page.locator('.native-auth__sms-send').click();
      await page.locator('.native-auth-captcha__picture').waitFor();
      await page.locator('.native-auth-captcha__picture').click({ position: { x: 40, y: 40 } });
      await shot(page, 'captcha');
      await page.keyboard.press('Escape');

      await control(world, 'sites', { registration_mode: 'waitlist' });
      await page.goto(`${world.ui.url}/register`);
      await settle(page);
      await shot(page, 'register-waitlist');

      await createAccount(world, { username: `${id}-queued@example.com`, waitlist: 'waiting' });
      await page.goto(`${world.ui.url}/login`);
      await signIn(page, `${id}-queued@example.com`);
      await page.locator('.native-auth__footer').waitFor();
      await settle(page);
      await shot(page, 'waitlist-waiting');

      await createAccount(world, { username: `${id}-invited@example.com`, waitlist: 'invited', emailStatus: 'accepted' });
      page = await freshSession(page);
      await signIn(page, `${id}-invited@example.com`);
      await page.locator('input[autocapitalize="characters"]').waitFor();
      await shot(page, 'waitlist-invited');
      await control(world, 'sites', {});

      await createAccount(world, { username: `${id}-bind@example.com`, mfa: 'bind' });
      page = await freshSession(page);
      await signIn(page, `${id}-bind@example.com`);
      await page.locator('input[autocomplete="one-time-code"]').waitFor();
      await shot(page, 'mfa-bind');
      await page.locator('.native-auth__form button.ui-button--secondary').click();
      await page.locator('.native-auth__qr').waitFor();
      await shot(page, 'mfa-enrolment');

      await createAccount(world, { username: `${id}-verify@example.com`, mfa: 'verify', totpSecret: 'JBSWY3DPEHPK3PXP' });
      page = await freshSession(page);
      await signIn(page, `${id}-verify@example.com`);
      await page.locator('input[autocomplete="one-time-code"]').waitFor();
      await shot(page, 'mfa-verify');

      await createAccount(world, { username: `${id}-empty@example.com` });
      page = await freshSession(page);
      await signIn(page, `${id}-empty@example.com`);
      await page.locator('input[autocomplete="organization"]').waitFor();
      await page.waitForTimeout(250);
      await shot(page, 'workspace-create');

      await createAccount(world, { username: `${id}-ip@example.com`, restricted: 'workspace_ip_restricted' });
      page = await freshSession(page);
      await signIn(page, `${id}-ip@example.com`);
      await page.locator('.native-auth__recovery').waitFor();
      await shot(page, 'workspace-restricted');

      await createAccount(world, { username: `${id}-failed@example.com`, workspaces: [{ uuid: 'ws-x', name: 'X' }] });
      page = await freshSession(page);
      await control(world, 'fail', { path: 'workspace/select', errorCode: 'workspace_list_failed', status: 500 });
      await signIn(page, `${id}-failed@example.com`);
      await page.locator('.native-auth__recovery').waitFor();
      await shot(page, 'workspace-failed');

      await control(world, 'fail', { path: 'sites', errorCode: 'server_error', status: 503 });
      page = await fresh();
      await page.goto(`${world.ui.url}/login`);
      await page.locator('.native-auth__recovery').waitFor();
      await shot(page, 'no-sites');
    } finally {
      await browser.close();
    }

    /** A new login session (the service's cookie dropped) on a clean login page. */
    async function freshSession(page: Page): Promise<Page> {
      await page.close();
      await browser.context.clearCookies();
      const next = await fresh();
      await next.goto(`${world.ui.url}/login`);
      await next.locator('input[autocomplete="username"]').waitFor();
      await settle(next);
      return next;
    }
  });
});

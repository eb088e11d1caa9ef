// Registration, the image captcha and SMS codes, the waitlist and invitation links, in Chromium
// against the loopback sign-in service.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import type { StartedBrowser } from '../harness';
import { control, createAccount, expectNoSecrets, newBrowser, openPage, PASSWORD, signInForm, startWorld, waitForApp, type NativeAuthWorld, type TestPage } from './nativeAuthHarness';

let world: NativeAuthWorld;
let browser: StartedBrowser;

beforeAll(async () => {
  world = await startWorld();
});
afterAll(async () => {
  await world?.ui.close();
  await world?.backend.close();
});
beforeEach(async () => {
  await control(world, 'sites', {});
  await control(world, 'challenge', { mode: 'solve' });
  browser = await newBrowser();
});
afterEach(async () => {
  await browser?.close();
});

let serial = 0;
function mobileNumber(): string {
  serial += 1;
  return `138${String(Date.now() % 100_000_000).padStart(8, '0')}`.slice(0, 11 - String(serial).length) + String(serial);
}

async function fillRegistration(page: Page, fields: { name: string; email: string; mobile: string; workspace: string }): Promise<void> {
  await page.getByLabel('Name', { exact: true }).fill(fields.name);
  await page.getByLabel('Email', { exact: true }).fill(fields.email);
  await page.getByLabel('Mobile number (+86)').fill(fields.mobile);
  await page.getByLabel('Password', { exact: true }).fill(PASSWORD);
  await page.getByLabel('Workspace name').fill(fields.workspace);
}

/** Opens the captcha and clicks its symbols where the loopback drew them. */
async function solveCaptcha(page: Page, world: NativeAuthWorld, sendLabel: string | RegExp = /Send code|Resend code/): Promise<void> {
  await page.getByRole('button', { name: sendLabel }).click();
  const picture = page.getByRole('button', { name: 'Verification image' });
  await picture.waitFor();
  const { targets } = (await control(world, 'captcha/last')) as { targets: Array<{ x: number; y: number }> };
  const box = await picture.boundingBox();
  if (!box) throw new Error('captcha picture not shown');
  for (const target of targets) {
    await picture.click({ position: { x: (target.x * box.width) / 300, y: (target.y * box.height) / 240 } });
  }
  await page.getByRole('button', { name: 'Verify and send code' }).click();
}

async function lastCode(mobile: string): Promise<string> {
  const { code } = (await control(world, `last-code?mobile=${mobile}`)) as { code: string };
  return code;
}

async function register(test: TestPage, email: string, mobile: string): Promise<void> {
  await fillRegistration(test.page, { name: 'Ann Lee', email, mobile: `+86${mobile}`, workspace: 'Ann’s team' });
  await solveCaptcha(test.page, world);
  await test.page.getByText('Verification code sent').first().waitFor();
  await test.page.getByLabel('Verification code').fill(await lastCode(mobile));
}

describe('registration', () => {
  it('registers with an SMS code behind the captcha, then creates the free workspace', async () => {
    const email = `reg-${Date.now()}@example.com`;
    const mobile = mobileNumber();
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/register?return_to=%2Fagents`);
    await test.page.getByRole('heading', { name: 'Create your Pelisk account' }).waitFor();
    await test.page.getByRole('button', { name: 'Create account' }).click();
    // The first failing field is marked and focused.
    await test.page.getByText('Name is required').waitFor();
    expect(await test.page.getByLabel('Name', { exact: true }).evaluate((input) => input === document.activeElement)).toBe(true);
    await register(test, email, mobile);
    await test.page.getByRole('button', { name: /Resend in 60s/ }).waitFor();
    await test.page.getByRole('button', { name: 'Create account' }).click();
    await test.page.getByText('This account has no joined workspaces on this site.').waitFor();
    expect(await test.page.getByLabel('Workspace name').inputValue()).toBe('Ann’s team');
    await test.page.getByRole('button', { name: 'Create a free workspace' }).click();
    const token = await waitForApp(test.page, '/agents');

    const registration = test.authCalls.find((call) => call.path === 'register')?.body;
    expect(registration).toMatchObject({ email, mobile, country_code: '86', language: 'en', name: 'Ann Lee', workspace_name: 'Ann’s team' });
    expect(String(registration?.registration_id)).toMatch(/^[0-9a-f-]{36}$/);
    const code = test.authCalls.find((call) => call.path === 'code')?.body;
    expect(code).toMatchObject({ deployment_id: 'site-a', mobile, country_code: '86', language: 'en' });
    await expectNoSecrets(test, [token, PASSWORD]);
  });

  it('joins the waitlist, is sent to the login page, and activates with the mailed invitation code', async () => {
    await control(world, 'sites', { registration_mode: 'waitlist' });
    const email = `wait-${Date.now()}@example.com`;
    const mobile = mobileNumber();
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/register`);
    await test.page.getByText('Verify your mobile number to join the waitlist.', { exact: false }).waitFor();
    await register(test, email, mobile);
    await test.page.getByRole('button', { name: 'Register and join the waitlist' }).click();
    await test.page.waitForURL((url) => url.pathname === '/login');
    await test.page.getByRole('heading', { name: 'You’re on the waitlist' }).waitFor();
    await test.page.getByText('up to 200 people are drawn at random at 10:00 (Asia/Shanghai)', { exact: false }).waitFor();
    const { code } = (await control(world, 'invite', { username: email })) as { code: string };
    await test.page.getByRole('button', { name: 'Refresh status' }).click();
    await test.page.getByRole('heading', { name: 'You’ve been selected' }).waitFor();
    await test.page.getByLabel('Invitation code').fill('WRONG');
    await test.page.getByRole('button', { name: 'Activate workspace' }).click();
    await test.page.getByText('That code is invalid. Check your account and invitation code.').first().waitFor();
    await test.page.getByLabel('Invitation code').fill(code.toLowerCase());
    await test.page.getByRole('button', { name: 'Activate workspace' }).click();
    const token = await waitForApp(test.page, '/agents');
    await expectNoSecrets(test, [token, PASSWORD]);
  });

  it('prefills an invitation link, cleans the address, and drops the code when another username signs in', async () => {
    const invited = `inv-${Date.now()}@example.com`;
    const other = `other-${Date.now()}@example.com`;
    await control(world, 'sites', { registration_mode: 'waitlist' });
    await createAccount(world, { username: invited, waitlist: 'invited', emailStatus: 'accepted' });
    await createAccount(world, { username: other, waitlist: 'invited', emailStatus: 'failed' });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login?username=${encodeURIComponent(invited.toUpperCase())}&invite_code=ABC123&deployment_id=site-a`);
    await test.page.waitForURL((url) => !url.search.includes('invite_code') && !url.search.includes('username'));
    expect(new URL(test.page.url()).searchParams.get('deployment_id')).toBe('site-a');
    expect(await test.page.getByPlaceholder('Email or mobile number').inputValue()).toBe(invited.toUpperCase());
    await test.page.getByPlaceholder('Email or mobile number').fill(other);
    await test.page.getByPlaceholder('Password').fill(PASSWORD);
    await test.page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await test.page.getByText('We couldn’t send the invitation', { exact: false }).waitFor();
    expect(await test.page.getByLabel('Invitation code').inputValue()).toBe('');

    // A new browser: switching account in this one would forget the invitation, as it should.
    await browser.close();
    browser = await newBrowser();
    const second = await openPage(browser, world);
    await second.page.goto(`${world.ui.url}/login?username=${encodeURIComponent(invited)}&invite_code=ABC123`);
    await second.page.getByPlaceholder('Password').fill(PASSWORD);
    await second.page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await second.page.getByText('Your invitation has been submitted for delivery', { exact: false }).waitFor();
    expect(await second.page.getByLabel('Invitation code').inputValue()).toBe('ABC123');
  });

  it('tells a failed activation whose login session is gone to sign in again', async () => {
    const username = `gone-${Date.now()}@example.com`;
    await control(world, 'sites', { registration_mode: 'waitlist' });
    await createAccount(world, { username, waitlist: 'invited' });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login`);
    await signInForm(test.page, username);
    await test.page.getByLabel('Invitation code').fill('ABCDEF');
    await control(world, 'fail', { path: 'waitlist/activate', errorCode: 'invite_code_invalid', status: 400, expireSession: true });
    await test.page.getByRole('button', { name: 'Activate workspace' }).click();
    await test.page.getByText('Sign in again to continue activating your workspace.').first().waitFor();
    await test.page.getByRole('heading', { name: 'Sign in to Pelisk' }).waitFor();
  });
});

describe('image captcha and SMS cool-down', () => {
  it('scales clicks to the picture, ignores a sixth and keyboard clicks, and needs a new image after a refused answer', async () => {
    const test = await openPage(browser, world);
    await test.page.clock.install();
    await test.page.goto(`${world.ui.url}/register`);
    await test.page.getByLabel('Mobile number (+86)').fill(mobileNumber());
    await test.page.getByRole('button', { name: 'Send code' }).click();
    const picture = test.page.getByRole('button', { name: 'Verification image' });
    await picture.waitFor();
    await test.page.getByRole('img', { name: 'Character order' }).waitFor();
    await test.page.evaluate(() => {
      const dialog = document.querySelector<HTMLElement>('.ui-modal');
      if (dialog) dialog.style.cssText += ';width:680px;max-width:none;';
      const button = document.querySelector<HTMLElement>('.native-auth-captcha__picture');
      if (button) button.style.cssText += ';width:600px;height:480px;max-width:none;';
    });
    const box = await picture.boundingBox();
    expect([Math.round(box?.width ?? 0), Math.round(box?.height ?? 0)]).toEqual([600, 480]);
    // The page clock holds animation frames, so the picture is clicked without waiting for them.
    // Positions count from inside the border, where the picture starts; the rounded corners are
    // not the picture's, so the far edges are clicked at their middles.
    await picture.click({ position: { x: 597.9, y: 239 }, force: true });
    await picture.click({ position: { x: 299, y: 477.9 }, force: true });
    for (let i = 0; i < 4; i += 1) await picture.click({ position: { x: 100 + i * 50, y: 100 }, force: true });
    expect(await test.page.locator('.native-auth-captcha__marker').count()).toBe(5);
    await picture.focus();
    await test.page.keyboard.press('Enter');
    await test.page.keyboard.press('Space');
    expect(await test.page.locator('.native-auth-captcha__marker').count()).toBe(5);
    await test.page.getByRole('button', { name: 'Verify and send code' }).click();
    await test.page.getByText('Couldn’t send the code. Try a new image').waitFor();
    const dots = String(test.authCalls.find((call) => call.path === 'code')?.body?.captcha_dots);
    expect(dots.split(',').slice(0, 4)).toEqual(['299', '120', '150', '239']);
    expect(await test.page.getByRole('button', { name: 'Verify and send code' }).isDisabled()).toBe(true);
    await test.page.getByRole('button', { name: 'Close image verification' }).click();
    // A refused answer starts no cool-down.
    await test.page.getByRole('button', { name: 'Send code' }).waitFor();
    expect(await test.page.getByRole('button', { name: 'Send code' }).isDisabled()).toBe(false);
  });

  it('counts down 60 s for a rate-limited number while another number sends at once', async () => {
    const test = await openPage(browser, world);
    await test.page.clock.install();
    await test.page.goto(`${world.ui.url}/register`);
    const limited = mobileNumber();
    await test.page.getByLabel('Mobile number (+86)').fill(limited);
    await control(world, 'sms-failure', { errorCode: 'sms_rate_limited', status: 429 });
    await solveCaptcha(test.page, world);
    await test.page.getByText('Too many SMS requests. Please wait before trying again').first().waitFor();
    await test.page.getByRole('button', { name: 'Resend in 60s' }).waitFor();
    await test.page.clock.runFor(5_000);
    await test.page.getByRole('button', { name: 'Resend in 55s' }).waitFor();
    const other = mobileNumber();
    await test.page.getByLabel('Mobile number (+86)').fill(other);
    await solveCaptcha(test.page, world, 'Send code');
    await test.page.getByText('Verification code sent').first().waitFor();
    await test.page.getByLabel('Mobile number (+86)').fill(limited);
    await test.page.getByRole('button', { name: /Resend in 5\ds/ }).waitFor();
    await test.page.clock.runFor(56_000);
    await test.page.getByRole('button', { name: 'Resend code' }).waitFor();
  });
});

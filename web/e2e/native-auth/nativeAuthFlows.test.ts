// The account pages end to end: each sign-in flow in Chromium against the loopback service.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import type { StartedBrowser } from '../harness';
import {
  control,
  createAccount,
  decodeQr,
  expectNoSecrets,
  newBrowser,
  oathCode,
  openPage,
  PASSWORD,
  signInForm,
  startWorld,
  waitForApp,
  type NativeAuthWorld,
} from './nativeAuthHarness';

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

function unique(prefix: string): string {
  return `${prefix}-${Math.random().toString(36).slice(2, 8)}@example.com`;
}

describe('native sign-in', () => {
  it('signs in, enters the remembered workspace and opens the app at return_to, with the session’s CSRF on every POST', async () => {
    const username = unique('ann');
    await createAccount(world, { username, workspaces: [{ uuid: 'ws-a1', name: 'First' }, { uuid: 'ws-a2', name: 'Second' }] });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login?return_to=${encodeURIComponent('/agents?tab=mine')}`);
    await test.page.getByRole('heading', { name: 'Sign in to Pelisk' }).waitFor();
    await signInForm(test.page, username);
    const token = await waitForApp(test.page, '/agents');
    expect(new URL(test.page.url()).searchParams.get('tab')).toBe('mine');

    const posts = test.authCalls.filter((call) => call.method === 'POST');
    expect(posts.map((call) => call.path)).toEqual(['pelisk/login', 'workspace/select']);
    const lastCsrf = test.authCalls.filter((call) => call.method === 'GET' && call.path === 'session').at(-1)?.csrfReply;
    expect(lastCsrf).toBeTruthy();
    for (const post of posts) expect(post.csrf).toBe(lastCsrf);
    expect(posts[0]?.body).toMatchObject({ deployment_id: 'site-a', username, password: PASSWORD, turnstile_token: '' });
    await expectNoSecrets(test, [token, PASSWORD]);
  });

  it('binds an authenticator: the QR code carries the enrolment address and oathtool’s code is accepted', async () => {
    const username = unique('bind');
    await createAccount(world, { username, mfa: 'bind', workspaces: [{ uuid: 'ws-b', name: 'B' }] });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login`);
    await signInForm(test.page, username);
    await test.page.getByRole('heading', { name: 'Verify your identity' }).waitFor();
    await test.page.getByRole('button', { name: 'Set up authenticator' }).click();
    const qr = test.page.getByRole('img', { name: 'Scan this code with your authenticator' });
    await qr.waitFor();
    const secret = (await test.page.locator('.native-auth__manual-key code').textContent())?.trim() ?? '';
    expect(secret).toMatch(/^[A-Z2-7]{32}$/);
    const decoded = decodeQr(await qr.screenshot());
    expect(decoded).toMatch(/^otpauth:\/\/totp\//);
    expect(new URL(decoded).searchParams.get('secret')).toBe(secret);
    await test.page.getByLabel('Authenticator code').fill(oathCode(secret));
    await test.page.getByRole('button', { name: 'Verify and continue' }).click();
    const token = await waitForApp(test.page, '/agents');
    await expectNoSecrets(test, [token, PASSWORD, secret]);
  });

  it('verifies a bound authenticator', async () => {
    const username = unique('verify');
    const secret = 'JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP';
    await createAccount(world, { username, mfa: 'verify', totpSecret: secret, workspaces: [{ uuid: 'ws-v', name: 'V' }] });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login`);
    await signInForm(test.page, username);
    await test.page.getByLabel('Authenticator code').fill('000000');
    await test.page.getByRole('button', { name: 'Verify and continue' }).click();
    await test.page.getByText('Couldn’t complete the request. Please try again').first().waitFor();
    await test.page.getByLabel('Authenticator code').fill(oathCode(secret));
    await test.page.getByRole('button', { name: 'Verify and continue' }).click();
    const token = await waitForApp(test.page, '/agents');
    await expectNoSecrets(test, [token, PASSWORD, secret]);
  });

  it('offers a free workspace to an account without one', async () => {
    const username = unique('free');
    await createAccount(world, { username });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login`);
    await signInForm(test.page, username);
    await test.page.getByText('This account has no joined workspaces on this site.').waitFor();
    const create = test.page.getByRole('button', { name: 'Create a free workspace' });
    expect(await create.isDisabled()).toBe(true);
    await test.page.getByLabel('Workspace name').fill('My team');
    await create.click();
    await waitForApp(test.page, '/agents');
    const created = test.authCalls.find((call) => call.path === 'workspaces/create');
    expect(created?.body).toMatchObject({ deployment_id: 'site-a', workspace_name: 'My team', language: 'en' });
  });

  it('names the reason of a restricted workspace, and switching account returns to an empty sign-in form', async () => {
    const username = unique('locked');
    await createAccount(world, { username, restricted: 'workspace_locked', workspaces: [{ uuid: 'ws-l', name: 'L' }] });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login`);
    await signInForm(test.page, username);
    await test.page.getByRole('heading', { name: 'No accessible workspace' }).waitFor();
    await test.page.getByText('Your workspace is locked. Contact your administrator.').waitFor();
    await test.page.getByRole('button', { name: 'Retry' }).waitFor();
    await test.page.getByRole('button', { name: 'Use another account' }).click();
    await test.page.getByRole('heading', { name: 'Sign in to Pelisk' }).waitFor();
    expect(await test.page.getByPlaceholder('Email or mobile number').inputValue()).toBe('');
    expect(await test.page.getByPlaceholder('Password').inputValue()).toBe('');
  });

  it('starts anonymous on site x while the service holds a session of site y', async () => {
    const username = unique('other-site');
    await createAccount(world, { username, mfa: 'verify', totpSecret: 'JBSWY3DPEHPK3PXP' });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login?deployment_id=site-a`);
    await signInForm(test.page, username);
    await test.page.getByRole('heading', { name: 'Verify your identity' }).waitFor();
    await test.page.goto(`${world.ui.url}/login?deployment_id=site-b`);
    await test.page.getByRole('heading', { name: 'Sign in to Pelisk' }).waitFor();
    await test.page.goto(`${world.ui.url}/login?deployment_id=site-a`);
    await test.page.getByRole('heading', { name: 'Verify your identity' }).waitFor();
  });

  it('shows an expired login session with its notice, and Retry recovers', async () => {
    const username = unique('expired');
    await createAccount(world, { username, workspaces: [{ uuid: 'ws-e', name: 'E' }] });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login`);
    await test.page.getByRole('button', { name: 'Sign in', exact: true }).waitFor();
    await control(world, 'expire-sessions', {});
    await signInForm(test.page, username);
    await test.page.locator('.native-auth__recovery').getByText('Your sign-in session expired. Reload to continue').waitFor();
    await test.page.getByRole('button', { name: 'Retry' }).click();
    await test.page.getByRole('button', { name: 'Sign in', exact: true }).click();
    await waitForApp(test.page, '/agents');
    // The password stayed in the form across the failure.
    const logins = test.authCalls.filter((call) => call.path === 'pelisk/login');
    expect(logins).toHaveLength(2);
    expect(logins[1]?.csrf).not.toBe(logins[0]?.csrf);
  });

  it('sends one POST for a double click', async () => {
    const username = unique('double');
    await createAccount(world, { username });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login`);
    await test.page.getByPlaceholder('Email or mobile number').fill(username);
    await test.page.getByPlaceholder('Password').fill(PASSWORD);
    await test.page.getByRole('button', { name: 'Sign in', exact: true }).dblclick();
    await test.page.getByText('This account has no joined workspaces on this site.').waitFor();
    expect(test.authCalls.filter((call) => call.path === 'pelisk/login')).toHaveLength(1);
  });

  it('keeps sign-in disabled until the challenge is solved, and needs a new token for every attempt', async () => {
    const username = unique('challenge');
    await createAccount(world, { username, workspaces: [{ uuid: 'ws-c', name: 'C' }] });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login?deployment_id=site-b`);
    const submit = test.page.getByRole('button', { name: 'Sign in', exact: true });
    await test.page.getByPlaceholder('Email or mobile number').fill(username);
    await test.page.getByPlaceholder('Password').fill('wrong-password');
    await test.page.getByRole('button', { name: 'Verify' }).waitFor();
    expect(await submit.isDisabled()).toBe(true);
    await test.page.getByRole('button', { name: 'Verify' }).click();
    await test.page.waitForFunction(() => !document.querySelector<HTMLButtonElement>('.native-auth__submit')?.disabled);
    await submit.click();
    await test.page.getByText('The account or password is incorrect').first().waitFor();
    // One script element for the page, however often the widget mounts.
    expect(await test.page.evaluate(() => document.querySelectorAll('script[src*="render=explicit"]').length)).toBe(1);
    await test.page.getByRole('button', { name: 'Verify' }).waitFor();
    expect(await submit.isDisabled()).toBe(true);
    await test.page.getByRole('button', { name: 'Verify' }).click();
    await test.page.getByPlaceholder('Password').fill(PASSWORD);
    await test.page.waitForFunction(() => !document.querySelector<HTMLButtonElement>('.native-auth__submit')?.disabled);
    await submit.click();
    await waitForApp(test.page, '/agents');
    const tokens = test.authCalls.filter((call) => call.path === 'pelisk/login').map((call) => call.body?.turnstile_token);
    expect(tokens).toHaveLength(2);
    expect(tokens[0]).toBeTruthy();
    expect(tokens[1]).toBeTruthy();
    expect(tokens[0]).not.toBe(tokens[1]);
  });

  it('keeps submit disabled when the challenge script is missing, and the next mount tries again', async () => {
    await control(world, 'challenge', { mode: 'unavailable' });
    const test = await openPage(browser, world);
    await test.page.goto(`${world.ui.url}/login?deployment_id=site-b`);
    await test.page.getByPlaceholder('Email or mobile number').fill('nobody@example.com');
    await test.page.getByPlaceholder('Password').fill(PASSWORD);
    await test.page.waitForTimeout(500);
    expect(await test.page.getByRole('button', { name: 'Sign in', exact: true }).isDisabled()).toBe(true);
    expect(await test.page.evaluate(() => document.querySelectorAll('script[src*="challenge"]').length)).toBe(0);
    await control(world, 'challenge', { mode: 'solve' });
    await test.page.getByRole('link', { name: 'Create a new account' }).click();
    await test.page.getByRole('button', { name: 'Verify' }).waitFor();
    expect(await test.page.evaluate(() => document.querySelectorAll('script[src*="render=explicit"]').length)).toBe(1);
  });

  it('sends other brands from the account pages to the agents page', async () => {
    world.ui.setRuntimeConfig({ ...(await import('./nativeAuthHarness')).pageConfig(world.backend.url, 'keph'), VITE_DEFAULT_SOURCE_URL: `${world.backend.url}/` });
    try {
      const test = await openPage(browser, world);
      await test.page.goto(`${world.ui.url}/register`);
      await test.page.waitForURL((url) => url.pathname !== '/register', { timeout: 20_000 });
      expect(test.authCalls).toHaveLength(0);
    } finally {
      world.ui.setRuntimeConfig((await import('./nativeAuthHarness')).pageConfig(world.backend.url));
    }
  });
});

// Shared set-up of the account-page browser tests: the built UI under the pelisk brand, the
// loopback sign-in service, and the challenge stand-in reached at the address the test
// deployment build fixes for it.
import { execFileSync } from 'node:child_process';

import type { Page, Request, Route } from 'playwright-core';

import { DIST_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from '../harness';

export const CHALLENGE_ORIGIN = 'https://127.0.0.1:47831';
const PUBLISHED_CHALLENGE_ORIGIN = 'https://challenges.cloudflare.com';
export const PASSWORD = 'Loopback-Pass1';

export interface NativeAuthWorld {
  backend: StartedBackend;
  ui: WebUiServer;
}

export async function startWorld(): Promise<NativeAuthWorld> {
  const backend = await startBackend();
  const ui = await serveWebUi({ distDir: DIST_DIR, runtimeConfig: pageConfig(backend.url) });
  return { backend, ui };
}

export function pageConfig(backendUrl: string, brand = 'pelisk'): Record<string, string> {
  return {
    VITE_APP_SHELL: 'web',
    VITE_PRODUCT_BRAND: brand,
    VITE_API_BASE_URL: backendUrl,
    VITE_DEFAULT_LOCALE: 'en-US',
    VITE_REMOTE_CONFIG_URL: `${backendUrl}/no-remote-config.json`,
  };
}

export async function control(world: NativeAuthWorld, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${world.backend.url}/__test/native-auth/${path}`, {
    method: body === undefined ? 'GET' : 'POST',
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return response.json();
}

export interface RecordedPost {
  url: string;
  csrf: string | undefined;
  body: Record<string, unknown>;
}

export interface TestPage {
  page: Page;
  console: string[];
  /** Every sign-in request in order, with the CSRF header and body of each POST. */
  authCalls: Array<{ method: string; path: string; csrf?: string; body?: Record<string, unknown>; csrfReply?: string }>;
}

/** A page whose challenge script and token requests reach the loopback backend. */
export async function openPage(browser: StartedBrowser, world: NativeAuthWorld): Promise<TestPage> {
  const page = await browser.newPage();
  const consoleLines: string[] = [];
  const authCalls: TestPage['authCalls'] = [];
  page.on('console', (message) => consoleLines.push(message.text()));
  page.on('pageerror', (error) => consoleLines.push(`pageerror ${error.message}`));
  // The test deployment build loads the stand-in from its fixed loopback address; a build for
  // the published service (when the tests built the UI themselves) gets the stand-in there too.
  const toStandIn = async (route: Route) => {
    const url = new URL(route.request().url());
    const pathname = url.pathname === '/turnstile/v0/api.js' ? '/__loopback/challenge/api.js' : url.pathname;
    const response = await route.fetch({ url: `${world.backend.url}${pathname}${url.search}` });
    await route.fulfill({ response });
  };
  await page.route(`${CHALLENGE_ORIGIN}/__loopback/**`, toStandIn);
  await page.route(`${PUBLISHED_CHALLENGE_ORIGIN}/**`, toStandIn);
  page.on('request', (request: Request) => {
    const url = new URL(request.url());
    if (!url.pathname.startsWith('/api/v1/auth/')) return;
    const entry: TestPage['authCalls'][number] = { method: request.method(), path: url.pathname.slice('/api/v1/auth/'.length) };
    if (request.method() === 'POST') {
      entry.csrf = request.headers()['x-vorn-auth-csrf'];
      entry.body = JSON.parse(request.postData() ?? '{}') as Record<string, unknown>;
    }
    authCalls.push(entry);
  });
  page.on('response', async (response) => {
    const url = new URL(response.url());
    if (url.pathname !== '/api/v1/auth/session' || response.request().method() !== 'GET') return;
    const body = (await response.json().catch(() => null)) as { content?: { csrf_token?: string } } | null;
    const entry = [...authCalls].reverse().find((call) => call.method === 'GET' && call.path === 'session' && call.csrfReply === undefined);
    if (entry) entry.csrfReply = body?.content?.csrf_token ?? '';
  });
  return { page, console: consoleLines, authCalls };
}

export async function newBrowser(options: { locale?: string; colorScheme?: 'light' | 'dark' } = {}): Promise<StartedBrowser> {
  const browser = await startBrowser({ locale: options.locale ?? 'en-US', colorScheme: options.colorScheme });
  await browser.context.grantPermissions([]);
  return browser;
}

export async function createAccount(world: NativeAuthWorld, fields: Record<string, unknown>): Promise<void> {
  await control(world, 'accounts', { password: PASSWORD, ...fields });
}

export async function signInForm(page: Page, username: string, password = PASSWORD): Promise<void> {
  await page.getByPlaceholder('Email or mobile number').fill(username);
  await page.getByPlaceholder('Password').fill(password);
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
}

/** The current authenticator code of a base32 key, from Debian's oathtool. */
export function oathCode(secret: string): string {
  return execFileSync('oathtool', ['--totp', '-b', secret], { encoding: 'utf8' }).trim();
}

/** What zbarimg reads from a PNG picture. */
export function decodeQr(png: Buffer): string {
  const text = execFileSync('zbarimg', ['--quiet', '--raw', '-'], { input: png, encoding: 'utf8' });
  return text.trim();
}

/** Secrets must never reach storage, the console or the address. */
export async function expectNoSecrets(test: TestPage, secrets: string[]): Promise<void> {
  const storage = await test.page.evaluate(() => Object.entries(localStorage).flat().join('\n'));
  const places = [storage, test.console.join('\n'), test.page.url()];
  for (const secret of secrets.filter(Boolean)) {
    for (const place of places) {
      if (place.includes(secret)) throw new Error(`secret found in ${place.slice(0, 80)}`);
    }
  }
}

/** The app took over: the sign-in left for the application at its return address. Answers the stored token. */
export async function waitForApp(page: Page, pathname: string): Promise<string> {
  await page.waitForURL((url) => url.pathname === pathname, { timeout: 20_000 });
  const token = await page.waitForFunction(() => {
    for (let i = 0; i < sessionStorage.length; i += 1) {
      const key = sessionStorage.key(i) ?? '';
      if (key.startsWith('vorn-front-session-token:')) return sessionStorage.getItem(key);
    }
    return null;
  });
  return String(await token.jsonValue());
}

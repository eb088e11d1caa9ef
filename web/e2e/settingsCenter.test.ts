// The settings centre in Chromium against the loopback backend: return path, clients
// availability, language and theme, and the developer tools.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { setUpAppSession } from './settings-pages/appSession';

const app = setUpAppSession();

beforeEach(async () => {
  await app.control('DELETE', '/__test/settings/state');
});

const WORKSPACE = '/agents/agent-7/workspace/skills';

async function nav(page: Page) {
  const navigation = page.getByRole('navigation', { name: 'Settings center navigation' });
  await navigation.getByRole('link', { name: 'General' }).waitFor();
  return navigation;
}

describe('settings centre frame', () => {
  it('leads back to the agent workspace it came from', async () => {
    const page = await app.open(`/settings/general?returnTo=${encodeURIComponent(WORKSPACE)}`);
    const back = page.getByRole('link', { name: 'Agent Workspace' });
    await back.waitFor();
    expect(await page.locator('.agent-experience-topbar__context').innerText()).toContain('Personal Config');
    const navigation = await nav(page);
    const developer = new URL(await navigation.getByRole('link', { name: 'Developer Tools' }).getAttribute('href') ?? '', 'http://x');
    expect(developer.searchParams.get('returnTo')).toBe(WORKSPACE);
    expect(developer.searchParams.get('sessionScope')).toBeTruthy();
    await back.click();
    await page.waitForURL((url) => url.pathname === WORKSPACE);
  });

  it.each(['//evil.test', '/\\evil.test', '/settings?x'])('replaces the return path %s by the agent list', async (returnTo) => {
    const page = await app.open(`/settings/mcp-servers?returnTo=${encodeURIComponent(returnTo)}`);
    const navigation = await nav(page);
    expect(await page.locator('.agent-experience-topbar__context').innerText()).toBe('Agent Config');
    const general = new URL(await navigation.getByRole('link', { name: 'General' }).getAttribute('href') ?? '', 'http://x');
    expect(general.searchParams.get('returnTo')).toBe('/agents');
  });

  it('offers client downloads for the platform service only', async () => {
    const page = await app.open('/settings/clients?returnTo=%2Fagents%2Fa1%2Fworkspace');
    await (await nav(page)).getByRole('link', { name: 'Clients' }).waitFor();
    expect(new URL(page.url()).pathname).toBe('/settings/clients');
  });

  it('sends a self-hosted service from the clients section to general, keeping scope and return path', async () => {
    await app.control('PUT', '/__test/settings/deployment', { type: 'self_hosted' });
    const page = await app.open('/settings/clients?returnTo=%2Fagents%2Fa1%2Fworkspace');
    await page.waitForURL((url) => url.pathname === '/settings/general');
    const url = new URL(page.url());
    expect(url.searchParams.get('returnTo')).toBe('/agents/a1/workspace');
    expect(url.searchParams.get('sessionScope')).toBeTruthy();
    expect(await (await nav(page)).getByRole('link', { name: 'Clients' }).count()).toBe(0);
  });

  it('an invalid deployment answer counts as not available', async () => {
    await app.control('PUT', '/__test/settings/deployment', { type: 'hybrid' });
    const page = await app.open('/settings/clients');
    await page.waitForURL((url) => url.pathname === '/settings/general');
  });
});

describe('general panel', () => {
  it('switches language and theme', async () => {
    const page = await app.open('/settings/general');
    await nav(page);
    await app.screenshot(page, 'settings-general-light');
    await page.getByRole('combobox', { name: 'Theme' }).click();
    await page.getByRole('option', { name: 'Dark' }).click();
    await page.waitForFunction(() => document.documentElement.getAttribute('data-theme') === 'dark');
    await app.screenshot(page, 'settings-general-dark');
    await page.getByRole('combobox', { name: 'Language' }).click();
    await page.getByRole('option', { name: '中文' }).click();
    await page.getByRole('navigation', { name: '设置中心导航' }).getByRole('link', { name: '通用' }).waitFor();
  });
});

describe('developer tools', () => {
  it('shows the key masked, copies it whole, and regenerates once on a double confirm', async () => {
    const page = await app.open('/settings/developer-tools');
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    const masked = page.getByTestId('masked-credential');
    await masked.waitFor();
    const state = (await app.control('GET', '/__test/settings/state')) as { keys: Record<string, { sk: string }>; posts: number };
    const [key] = Object.values(state.keys);
    expect(state.posts).toBe(1);
    expect(await masked.innerText()).toBe(`${'*'.repeat(12)}${key!.sk.slice(-4)}`);
    const code = page.locator('.settings-dev-code').first();
    expect(await code.innerText()).toContain(`--login ${'*'.repeat(12)}${key!.sk.slice(-4)}`);
    expect(await code.locator('.token').count()).toBeGreaterThan(0);
    expect(await page.content()).not.toContain(key!.sk);

    await page.getByRole('button', { name: 'Copy' }).click();
    await page.getByRole('button', { name: 'Copied' }).waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    expect(copied).toContain(`--login ${key!.sk}`);
    expect(copied.split('\n')).toHaveLength(4);
    await app.screenshot(page, 'settings-developer-tools-light');

    await app.control('POST', '/__test/settings/faults', { method: 'POST', path: '^/api/v1/user_sks$', delayMs: 400, times: 1 });
    await page.getByRole('button', { name: 'Regenerate credential' }).click();
    const confirm = page.getByRole('alertdialog').getByRole('button', { name: 'Regenerate' });
    await confirm.click();
    await confirm.click({ force: true, timeout: 300 }).catch(() => undefined);
    await page.getByText('A new access credential was generated').waitFor();
    const after = (await app.control('GET', '/__test/settings/state')) as { keys: Record<string, { sk: string }>; posts: number };
    expect(after.posts).toBe(2);
    const [fresh] = Object.values(after.keys);
    expect(await masked.innerText()).toBe(`${'*'.repeat(12)}${fresh!.sk.slice(-4)}`);
  });

  it('opens the tool-server client tab from the address and in dark theme', async () => {
    const page = await app.open('/settings/developer-tools?tab=mcp', { colorScheme: 'dark' });
    const code = page.locator('.settings-dev-code').first();
    await code.waitFor();
    const text = await code.innerText();
    expect(text).toContain('"kephAgentTeams"');
    expect(text).toContain(`"url": "${app.backendUrl()}/mcp"`);
    expect(text).toMatch(/"Authorization": "Bearer \*{12}[0-9a-f]{4}"/);
    await app.screenshot(page, 'settings-developer-tools-mcp-dark');
    await page.getByRole('tab', { name: 'kph-cli' }).click();
    await page.waitForURL((url) => url.searchParams.get('tab') === 'cli');
  });

  it('shows the error card and loads again', async () => {
    await app.control('POST', '/__test/settings/faults', { method: 'GET', path: 'kphcli-install-config', status: 500, times: 1 });
    const page = await app.open('/settings/developer-tools');
    await page.getByText('Could not load developer tool config').waitFor();
    await page.getByRole('button', { name: 'Reload' }).click();
    await page.getByTestId('masked-credential').waitFor();
  });
});

describe('skills section', () => {
  it('shows the skills console in the settings page', async () => {
    // The marketplace is pointed at the loopback backend, which has no marketplace routes:
    // the marketplace tab shows its error state and nothing leaves the machine.
    const page = await app.open('/settings/skills', { extraConfig: { VITE_SKILL_MARKETPLACE_BASE_URL: app.backendUrl(), VITE_SKILL_MARKETPLACE_PACKAGE_BASE_URL: app.backendUrl() } });
    await page.getByRole('heading', { name: 'Skills' }).first().waitFor();
    await page.getByText('Failed to load marketplace skills').first().waitFor();
    await page.getByRole('tab', { name: 'Installed' }).click();
    await page.getByTestId('installed-skills').getByText('Web Search').waitFor();
  });
});


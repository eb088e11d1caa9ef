// Client downloads in the settings centre: the release manifests on the loopback release host,
// checked strictly, one platform failing on its own.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';

import { setUpAppSession } from './settings-pages/appSession';

const app = setUpAppSession();
const FOLDER = '/vorn-app/desktop/keph/stable';

beforeEach(async () => {
  await app.control('DELETE', '/__test/client-releases');
  await app.control('DELETE', '/__test/settings/state');
});

async function openClients(): Promise<Page> {
  const page = await app.open('/settings/clients', { extraConfig: { VITE_TEST_RELEASE_HOST: app.backendUrl() } });
  await page.getByRole('heading', { level: 1, name: 'Clients' }).waitFor();
  return page;
}

const script = (path: string, reply: Record<string, unknown>) => app.control('PUT', '/__test/client-releases', { path: `${FOLDER}${path}`, ...reply });
const windowsCard = (page: Page) => page.locator('.settings-client-card', { hasText: 'Windows' });
const macCard = (page: Page) => page.locator('.settings-client-card', { hasText: 'macOS' });

describe('client downloads', () => {
  it('offers both installers as plain links, with the shared release shown once', async () => {
    const page = await openClients();
    const windows = page.getByRole('link', { name: 'Download Windows 64-bit client (new tab)' });
    await windows.waitFor();
    expect(await windows.getAttribute('href')).toBe(`${app.backendUrl()}${FOLDER}/1.4.0/windows/Keph%20Agent%20Ridor_1.4.0_x64-setup.exe`);
    expect(await windows.getAttribute('target')).toBe('_blank');
    expect(await windows.getAttribute('rel')).toBe('noopener noreferrer');
    await page.getByRole('link', { name: 'Download macOS Apple Silicon client (new tab)' }).waitFor();
    expect(await page.getByText('v1.4.0').count()).toBe(1);
    expect(await page.getByText('November 20, 2026').count()).toBe(1);
    expect(await windowsCard(page).innerText()).toContain('64-bit · EXE · 68 MB');
    expect(await macCard(page).getAttribute('class')).toContain('settings-client-card--emphasized');
    const fetched = (await app.requests()).filter((r) => r.path.startsWith('/vorn-app/desktop/'));
    expect(fetched.every((r) => !r.headers.cookie && !r.headers.referer && !r.headers['x-ai-auth-token'])).toBe(true);
    await app.screenshot(page, 'clients-light');
  });

  it.each([
    ['a redirect', '/windows/latest.json', { status: 302, location: 'https://elsewhere.test/latest.json' }],
    ['bad JSON', '/windows/latest.json', { body: '{"version": ' }],
    ['a leading-zero version', '/windows/latest.json', { body: { version: '01.4.0' } }],
    ['two installers', '/versions/windows/1.4.0.json', {
      body: {
        brand: 'keph', channel: 'stable', version: '1.4.0',
        artifacts: ['a.exe', 'b.exe'].map((fileName) => ({ platform: 'windows', platformKey: 'windows-x86_64', fileName, url: `http://x/${fileName}` })),
      },
    }],
    ['the wrong brand', '/versions/windows/1.4.0.json', { body: { brand: 'jaxo', channel: 'stable', version: '1.4.0', artifacts: [] } }],
  ])('fails the Windows card alone on %s, and retries', async (_name, path, reply) => {
    await script(path, reply);
    const page = await openClients();
    await windowsCard(page).getByText('Download information is temporarily unavailable. Please retry.').waitFor();
    await page.getByRole('link', { name: 'Download macOS Apple Silicon client (new tab)' }).waitFor();
    expect(await page.getByRole('link', { name: /Windows/ }).count()).toBe(0);
    await app.control('DELETE', '/__test/client-releases');
    await page.getByRole('button', { name: 'Retry loading Windows download information' }).click();
    await page.getByRole('link', { name: 'Download Windows 64-bit client (new tab)' }).waitFor();
  });

  it('shows each card its own version when they differ, in dark theme', async () => {
    await script('/windows/latest.json', { body: { version: '1.4.1' } });
    await script('/versions/windows/1.4.1.json', {
      body: {
        brand: 'keph', channel: 'stable', version: '1.4.1',
        artifacts: [{ platform: 'windows', platformKey: 'windows-x86_64', fileName: 'k.exe', url: `${app.backendUrl()}${FOLDER}/1.4.1/windows/k.exe` }],
      },
    });
    const page = await app.open('/settings/clients', { colorScheme: 'dark', extraConfig: { VITE_TEST_RELEASE_HOST: app.backendUrl() } });
    await page.getByRole('link', { name: 'Download Windows 64-bit client (new tab)' }).waitFor();
    await macCard(page).getByText('v1.4.0').waitFor();
    expect(await windowsCard(page).getByText('v1.4.1').count()).toBe(1);
    await app.screenshot(page, 'clients-dark');
  });
});

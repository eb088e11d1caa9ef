// The skill marketplace in Chromium, with the marketplace API and the package store each on
// its own loopback origin: checked installs, store faults, progress and double presses.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';

import { requestsOf, setUpSkillsSession, uploadsOf } from './skills/session';

const session = setUpSkillsSession();

async function openMarketplace(): Promise<Page> {
  const page = await session.open();
  await page.getByTestId('market-skills').waitFor();
  return page;
}

const installButton = (page: Page, name: string) => page.getByRole('button', { name: `Install ${name}` });

describe('skill marketplace', () => {
  it('lists entries, a manifest-only one included, and installs without a detail request', async () => {
    const page = await openMarketplace();
    expect(await page.locator('.skill-card h3').allTextContents()).toEqual(['PDF Toolkit', 'SQL Helper', 'Meeting Notes']);
    // Three tags and one permission: three chips and "+1".
    expect(await page.getByTestId('market-card-keph-labs-pdf-toolkit').locator('.skill-chip').allTextContents()).toEqual(['documents', 'pdf', 'tables', '+2']);
    await installButton(page, 'PDF Toolkit').click();
    await page.getByText('Imported successfully').first().waitFor();
    await page.getByTestId('market-card-keph-labs-pdf-toolkit').getByRole('button', { name: 'Installed' }).waitFor();

    const [upload] = await uploadsOf(session);
    const search = await session.control<{ skills: Array<{ package_key: string; sha256: string; size: number }> }>('marketplace', 'GET', '/v1/skills/search');
    const entry = search.skills[0]!;
    expect(upload?.fields).toEqual({
      scope: 'market',
      source_type: 'marketplace_install',
      name: 'PDF Toolkit',
      description: 'Extracts text and tables from PDF files and fills simple forms.',
      metadata: JSON.stringify({ market: { id: 'pdf-toolkit', package_key: entry.package_key, publisher: 'keph-labs', sha256: entry.sha256, size: entry.size, version: '1.2.0' } }),
    });
    expect(upload?.fileName).toBe('pdf-toolkit.tar.gz');
    // The page's own requests (the test's carry no origin).
    const marketRequests = (await requestsOf(session, 'marketplace')).filter((r) => r.headers.origin);
    expect(marketRequests.filter((r) => r.method === 'GET').map((r) => r.path)).toEqual(['/v1/skills/search']);
    // Neither service sees a cookie, a referrer or the session's headers.
    const storeRequests = await requestsOf(session, 'store');
    for (const request of [...marketRequests, ...storeRequests]) {
      expect(Object.keys(request.headers).filter((name) => ['cookie', 'referer', 'x-ai-auth-token', 'x-workspace-uuid', 'authorization'].includes(name))).toEqual([]);
    }
  });

  it('tampered bytes: the mismatch toast, no upload, still installable', async () => {
    await session.control('store', 'PUT', '/__test/store', { mode: 'tamper' });
    const page = await openMarketplace();
    await installButton(page, 'SQL Helper').click();
    await page.getByText('The downloaded package does not match its published digest or size, so it was not installed').first().waitFor();
    expect(await uploadsOf(session)).toEqual([]);
    expect(await installButton(page, 'SQL Helper').isEnabled()).toBe(true);
  });

  it('a package of the wrong size is refused the same way', async () => {
    await session.control('store', 'PUT', '/__test/store', { mode: 'wrongSize' });
    const page = await openMarketplace();
    await installButton(page, 'SQL Helper').click();
    await page.getByText('The downloaded package does not match its published digest or size, so it was not installed').first().waitFor();
    expect(await uploadsOf(session)).toEqual([]);
  });

  it('a store answering 403: "Request failed" with the download message; still installable', async () => {
    await session.control('store', 'PUT', '/__test/store', { mode: 'forbidden' });
    const page = await openMarketplace();
    await installButton(page, 'SQL Helper').click();
    await page.getByText('Failed to download the marketplace skill package: 403').first().waitFor();
    expect(await page.getByText('Request failed').count()).toBeGreaterThan(0);
    expect(await uploadsOf(session)).toEqual([]);
    expect(await installButton(page, 'SQL Helper').isEnabled()).toBe(true);
  });

  it('shows the download progress on the button of a slow store, and a double press uploads once', async () => {
    await session.control('store', 'PUT', '/__test/store', { mode: 'slow', delayMs: 300 });
    const page = await openMarketplace();
    const button = installButton(page, 'PDF Toolkit');
    await button.dblclick();
    const card = page.getByTestId('market-card-keph-labs-pdf-toolkit');
    await card.getByText(/Installing\.\.\. \d+%/).waitFor();
    await card.getByRole('button', { name: 'Installed' }).waitFor({ timeout: 15_000 });
    expect(await uploadsOf(session)).toHaveLength(1);
    expect((await requestsOf(session, 'store')).filter((r) => r.method === 'GET')).toHaveLength(1);
  });

  it('an entry without package details asks the marketplace for them first', async () => {
    const search = await session.control<{ skills: Array<Record<string, unknown>> }>('marketplace', 'GET', '/v1/skills/search');
    const bare = { ...search.skills[1], package_key: undefined, sha256: undefined };
    await session.control('marketplace', 'PUT', '/__test/marketplace', { entries: [bare, ...search.skills.slice(2)] });
    const page = await openMarketplace();
    // The search answers the bare entry; details come from the version's own address.
    await session.control('marketplace', 'PUT', '/__test/marketplace', { entries: [search.skills[1], ...search.skills.slice(2)] });
    await installButton(page, 'SQL Helper').click();
    await page.getByText('Imported successfully').first().waitFor();
    const paths = (await requestsOf(session, 'marketplace')).filter((r) => r.method === 'GET').map((r) => r.path);
    expect(paths).toContain('/v1/skills/keph-labs/sql-helper/versions/0.4.1');
  });

  it('marks installed entries from the workspace and searches', async () => {
    const page = await openMarketplace();
    await installButton(page, 'Meeting Notes').click();
    await page.getByTestId('market-card-northwind-meeting-notes').getByRole('button', { name: 'Installed' }).waitFor();
    const again = await openMarketplace();
    await again.getByTestId('market-card-northwind-meeting-notes').getByRole('button', { name: 'Installed' }).waitFor();
    await again.getByRole('searchbox').fill('sql');
    await again.locator('.skill-card h3', { hasText: 'SQL Helper' }).waitFor();
    await again.waitForFunction(() => document.querySelectorAll('.skill-card h3').length === 1);
  });

  it('a user without the right to manage skills cannot install', async () => {
    const page = await session.open({ role: 'member' });
    await page.getByTestId('market-skills').waitFor();
    expect(await installButton(page, 'PDF Toolkit').isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Open PDF Toolkit' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByText('Overview').waitFor();
    expect(await dialog.getByRole('button', { name: 'Install PDF Toolkit' }).isDisabled()).toBe(true);
    expect(await uploadsOf(session)).toEqual([]);
  });
});

// Usage statistics in the settings centre, in Chromium against the loopback backend.
import { beforeEach, describe, expect, it } from 'vitest';

import { DIST_DIR, recordPolicyViolations } from './harness';
import { setUpAppSession } from './settings-pages/appSession';

const app = setUpAppSession();

beforeEach(async () => {
  await app.control('DELETE', '/__test/usage/state');
});

const overviewRequests = async () => (await app.requests()).filter((r) => r.method === 'GET' && r.path === '/api/v1/workspace/agent-credit-usage/overview');

describe('usage statistics', () => {
  it('draws the trend and ranking, and a range seen within a minute costs no request', async () => {
    const page = await app.open('/settings/token-stats');
    await page.locator('.usage-trend canvas').waitFor();
    await page.getByText('Ops Sentinel').waitFor();
    expect(await page.locator('.usage-ranking__row').count()).toBe(4);
    expect(await page.locator('.usage-ranking__row').last().innerText()).toContain('agent-retired-0004');
    await app.screenshot(page, 'usage-light');
    const first = await overviewRequests();
    expect(first.map((r) => new URLSearchParams(r.query).get('range'))).toEqual(['7d']);
    expect(new URLSearchParams(first[0]!.query).get('timezone')).toBe('UTC');

    await page.getByRole('tab', { name: 'Last 30 days' }).click();
    await page.locator('.usage-trend canvas').waitFor();
    await page.getByRole('tab', { name: 'Last 7 days' }).click();
    await page.locator('.usage-trend canvas').waitFor();
    expect((await overviewRequests()).map((r) => new URLSearchParams(r.query).get('range'))).toEqual(['7d', '30d']);
    const summaries = (await app.requests()).filter((r) => r.method === 'POST' && r.path === '/api/v1/agents/summary');
    expect(summaries).toHaveLength(1);
  });

  it('shows an agent name literally in the tooltip, and removes the tooltip on leaving', async () => {
    const name = '<img src=x onerror=window.x=1>';
    await app.control('PUT', '/__test/usage/agents', { agents: [{ agent_uuid: 'agent-x', name, daily: [5, 5, 5, 5, 5, 5, 5] }] });
    const page = await app.open('/settings/token-stats', { colorScheme: 'dark' });
    const violations = await recordPolicyViolations(page);
    const canvas = page.locator('.usage-trend canvas');
    await canvas.waitFor();
    await page.locator('.usage-ranking__name', { hasText: name }).waitFor();
    const box = (await canvas.boundingBox())!;
    await page.mouse.move(box.x + box.width * 0.9, box.y + box.height * 0.7);
    const tooltip = page.locator('.usage-tooltip');
    await page.waitForFunction(() => document.querySelector('.usage-tooltip')?.textContent?.includes('points'));
    expect(await tooltip.innerText()).toContain(`${name}: 5 points`);
    expect(await tooltip.locator('img').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { x?: number }).x)).toBeUndefined();
    await app.screenshot(page, 'usage-dark');
    await page.getByRole('link', { name: 'General' }).click();
    await page.waitForURL((url) => url.pathname === '/settings/general');
    expect(await page.locator('.usage-tooltip').count()).toBe(0);
    expect(violations).toEqual([]);
  });

  it('fails quietly: zero figures and an empty ranking', async () => {
    await app.control('POST', '/__test/usage/faults', { method: 'GET', path: 'agent-credit-usage', status: 500, times: 2 });
    const page = await app.open('/settings/token-stats');
    await page.getByText('No usage in this period').waitFor();
    expect(await page.locator('.usage-summary__value').first().innerText()).toBe('0 points');
  });
});

describe('usage statistics under the desktop window policy', () => {
  const strict = setUpAppSession({}, DIST_DIR, { desktopPolicy: true });

  it('draws the chart and its tooltip without a policy violation', async () => {
    const page = await strict.open('/settings/token-stats');
    const violations = await recordPolicyViolations(page);
    await page.reload();
    const canvas = page.locator('.usage-trend canvas');
    await canvas.waitFor();
    await page.getByText('Ops Sentinel').first().waitFor();
    const box = (await canvas.boundingBox())!;
    await page.mouse.move(box.x + box.width * 0.8, box.y + box.height * 0.8);
    await page.waitForFunction(() => document.querySelector('.usage-tooltip')?.textContent?.includes('points'));
    expect(violations).toEqual([]);
  });
});

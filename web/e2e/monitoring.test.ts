// Usage monitoring: off in the product build whatever the runtime configuration says; in the
// monitoring test build, cleaned events reach the loopback intake and carry no secret.
import { beforeEach, describe, expect, it } from 'vitest';

import { RUM_TEST_DIST_DIR } from './harness';
import { setUpAppSession } from './settings-pages/appSession';

interface IntakeBody {
  body: string;
}

function rumConfig(site: string) {
  return JSON.stringify({ applicationId: 'app-test', site, clientToken: 'pub-client-token', sessionSampleRate: 100 });
}

describe('product build', () => {
  const app = setUpAppSession();

  it('loads no monitoring module and sends nothing, even with monitoring settings', async () => {
    const assets: string[] = [];
    const page = await app.open('/settings/general', { extraConfig: { VITE_RUM_CONFIG: rumConfig(app.backendUrl()) } });
    page.on('request', (request) => assets.push(request.url()));
    await page.getByRole('navigation', { name: 'Settings center navigation' }).getByRole('link', { name: 'Developer Tools' }).click();
    await page.getByTestId('masked-credential').waitFor();
    expect(assets.some((url) => /rum/i.test(url))).toBe(false);
    expect((await app.requests()).some((r) => r.path === '/api/v2/rum')).toBe(false);
  });
});

describe('monitoring test build', () => {
  const app = setUpAppSession({}, RUM_TEST_DIST_DIR);

  beforeEach(async () => {
    await app.control('DELETE', '/__test/rum/bodies');
    await app.control('PUT', '/__test/rum/stall', { stall: false });
  });

  it('sends cleaned events without the token, id code, e-mail or typed text', async () => {
    const page = await app.open('/settings/mcp-servers', { extraConfig: { VITE_RUM_CONFIG: rumConfig(app.backendUrl()) } });
    await page.locator('.mcp-card h3', { hasText: 'filesystem' }).waitFor();
    const token = await page.evaluate(() => {
      for (let i = 0; i < sessionStorage.length; i += 1) {
        const key = sessionStorage.key(i) ?? '';
        if (key.startsWith('vorn-front-session-token:')) return sessionStorage.getItem(key) ?? '';
      }
      return '';
    });
    expect(token).not.toBe('');
    const idCodes = ((await app.control('GET', '/__test/auth/state')) as { codes: number }).codes;
    expect(idCodes).toBeGreaterThan(0);

    const marker = 'marker-7f3a9c';
    await page.getByRole('searchbox', { name: 'Search MCP servers' }).fill(marker);
    await page.getByRole('button', { name: 'Add MCP' }).first().click();
    await page.getByRole('button', { name: 'Cancel' }).first().click();
    await page.evaluate((value) => {
      setTimeout(() => {
        throw new Error(`render failed at https://api.test/x?idCode=abc token=${value}`);
      });
    }, token);
    const intakeText = async () => ((await app.control('GET', '/__test/rum/bodies')) as IntakeBody[]).map((entry) => entry.body).join('\n');
    await expect.poll(intakeText, { timeout: 10_000 }).toContain('token=[REDACTED]');
    const text = await intakeText();
    expect(text).toContain('"type":"view"');
    expect(text).toContain('token=[REDACTED]');
    expect(text).toContain('"brand":"keph"');
    for (const secret of [token, marker, 'idCode=abc', 'user@loopback.test', 'acc-loopback-1', 'ws-loopback-1']) expect(text).not.toContain(secret);
  });

  it('a stalled intake does not hold up sign-in', async () => {
    await app.control('PUT', '/__test/rum/stall', { stall: true });
    const page = await app.open('/settings/general', { extraConfig: { VITE_RUM_CONFIG: rumConfig(app.backendUrl()) } });
    await page.getByRole('navigation', { name: 'Settings center navigation' }).waitFor();
  });
});

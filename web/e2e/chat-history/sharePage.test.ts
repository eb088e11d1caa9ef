import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from './chatHarness';

let chat: ChatHarness;

interface RecordedRequest {
  method: string;
  path: string;
  headers: Record<string, string>;
}

async function createShare(session: string, expiresAt: string | null): Promise<string> {
  const response = await fetch(`${chat.backend.url}/api/v1/sessions/${session}/shares?share_base_url=${encodeURIComponent(`${chat.ui.url}/share/session`)}`, {
    method: 'POST',
    body: JSON.stringify({ expires_at: expiresAt }),
  });
  const body = (await response.json()) as { content: { token: string } };
  return body.content.token;
}

beforeAll(async () => {
  chat = await startChatHarness();
  await chat.control('POST', '/__test/history/shared-1/generate', { count: 24, seed: 11 });
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

describe('the public share page', () => {
  it('shows the snapshot signed out, asks only the share endpoints with the token alone, and stores nothing', async () => {
    const token = await createShare('shared-1', null);
    await chat.control('DELETE', '/__test/requests');
    const page = await chat.browser.newPage();
    const consoleLines: string[] = [];
    page.on('console', (line) => consoleLines.push(line.text()));
    await page.goto(`${chat.ui.url}/share/session#${token}`);
    await page.getByText('Read-only snapshot').waitFor({ timeout: 20_000 });
    await page.locator('.collaboration-chat-panel__log [data-message-id]').first().waitFor({ timeout: 20_000 });
    expect(await page.locator('textarea, [contenteditable="true"]').count()).toBe(0);
    const requests = (await chat.control('GET', '/__test/requests')) as RecordedRequest[];
    const apiCalls = requests.filter((request) => request.path.startsWith('/api/') && request.method !== 'OPTIONS');
    const paths = new Set(apiCalls.map((request) => request.path));
    expect(paths).toContain('/api/v1/session-shares/current');
    expect(paths).toContain('/api/v1/session-shares/current/messages');
    // Thumbnails of uploaded images come through the share too.
    for (const path of paths) expect(path.startsWith('/api/v1/session-shares/current')).toBe(true);
    for (const request of apiCalls) {
      expect(request.headers['x-session-share-token']).toBe(token);
      expect(request.headers['x-ai-auth-token']).toBeUndefined();
      expect(request.headers['x-workspace-uuid']).toBeUndefined();
      expect(request.headers.cookie).toBeUndefined();
    }
    const stored = await page.evaluate(() => [...Object.keys(localStorage), ...Object.keys(sessionStorage)].filter((key) => key.includes('chat-playground') || key.includes('session')));
    expect(stored).toEqual([]);
    expect(consoleLines.join('\n')).not.toContain(token);
    await page.close();
  });

  it('switches to "Share link unavailable" within a second of expiring and stops asking', async () => {
    const token = await createShare('shared-1', new Date(Date.now() + 60_000).toISOString());
    const page = await chat.browser.newPage();
    await page.clock.install();
    await page.goto(`${chat.ui.url}/share/session#${token}`);
    await page.getByText('Read-only snapshot').waitFor({ timeout: 20_000 });
    await page.locator('.collaboration-chat-panel__log [data-message-id]').first().waitFor({ timeout: 20_000 });
    await chat.control('DELETE', '/__test/requests');
    await page.clock.fastForward(61_000);
    await page.getByRole('heading', { name: 'Share link unavailable' }).waitFor({ timeout: 5_000 });
    expect(await page.locator('[data-message-id]').count()).toBe(0);
    const later = (await chat.control('GET', '/__test/requests')) as RecordedRequest[];
    expect(later.filter((request) => request.path.startsWith('/api/'))).toEqual([]);
    await page.close();
  });

  it.each([
    [404, 'Share link unavailable'],
    [410, 'Share link unavailable'],
    [500, 'Unable to load the snapshot'],
  ])('a %i answer shows "%s"', async (status, title) => {
    const token = await createShare('shared-1', null);
    await chat.control('POST', '/__test/shares', { fail: status });
    const page = await chat.browser.newPage();
    await page.goto(`${chat.ui.url}/share/session#${token}`);
    await page.getByRole('heading', { name: title }).waitFor({ timeout: 20_000 });
    if (status === 500) {
      await page.getByRole('button', { name: 'Retry' }).click();
      await page.waitForFunction(() => document.querySelectorAll('.collaboration-chat-panel__log [data-message-id]').length > 0, null, { timeout: 20_000 });
    }
    await page.close();
  });

  it('a garbage token is unavailable without a request', async () => {
    await chat.control('DELETE', '/__test/requests');
    const page = await chat.browser.newPage();
    await page.goto(`${chat.ui.url}/share/session#%3Cscript%3E`);
    await page.getByRole('heading', { name: 'Share link unavailable' }).waitFor({ timeout: 20_000 });
    const requests = (await chat.control('GET', '/__test/requests')) as RecordedRequest[];
    expect(requests.filter((request) => request.path.startsWith('/api/'))).toEqual([]);
    await page.close();
  });
});

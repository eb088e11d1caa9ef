// The message-channels view in Chromium against the loopback backend: what reaches the service
// when a channel is edited, connected over an existing account or by QR code, and read.
import jsQR from 'jsqr';
import type { Page, Request } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { CHANNELS_DIST_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from './harness';

let backend: StartedBackend;
let browser: StartedBrowser;
const servers: WebUiServer[] = [];
const pages: Page[] = [];

beforeAll(async () => {
  backend = await startBackend();
  browser = await startBrowser({ locale: 'en-US' });
});
beforeEach(async () => {
  await control('DELETE', '/__test/channels/state');
});
afterEach(async () => {
  await Promise.all(pages.splice(0).map((page) => page.close()));
  await Promise.all(servers.splice(0).map((server) => server.close()));
});
afterAll(async () => {
  await browser?.close();
  await backend?.close();
});

async function control(method: string, route: string, body?: unknown): Promise<unknown> {
  const reply = await fetch(`${backend.url}${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
  const text = await reply.text();
  return text === '' ? null : (JSON.parse(text) as unknown);
}

interface Sent {
  method: string;
  path: string;
  body: Record<string, unknown> | null;
}

async function openView() {
  const web = await serveWebUi({
    distDir: CHANNELS_DIST_DIR,
    indexFile: 'e2e/channels/channels.html',
    runtimeConfig: { VITE_APP_SHELL: 'web', VITE_API_BASE_URL: backend.url },
  });
  servers.push(web);
  const page = await browser.newPage();
  pages.push(page);
  const sent: Sent[] = [];
  page.on('request', (request: Request) => {
    const url = new URL(request.url());
    if (!url.pathname.startsWith('/api/')) return;
    sent.push({ method: request.method(), path: url.pathname + url.search, body: request.postData() ? (JSON.parse(request.postData() ?? '{}') as Record<string, unknown>) : null });
  });
  await page.goto(`${web.url}/`);
  await page.getByText('Release desk').waitFor();
  return { page, sent };
}

describe('message channels in the browser', () => {
  it('saving an unchanged channel sends nothing and still reports it saved', async () => {
    const { page, sent } = await openView();
    await page.getByRole('button', { name: 'Open message channel actions for "Release desk"' }).click();
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    const before = sent.length;
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByText('Channel settings saved').waitFor();
    expect(sent.slice(before).filter((r) => r.method !== 'GET')).toEqual([]);
  });

  it('confirming an overwrite repeats the save with overwrite true', async () => {
    await fetch(`${backend.url}/api/v1/agents/other-agent/im-integrations`);
    const { page, sent } = await openView();
    await page.getByRole('button', { name: 'New Channel' }).click();
    await page.getByRole('combobox', { name: 'Channel type' }).click();
    await page.getByRole('option', { name: 'DingTalk' }).click();
    await page.getByPlaceholder('Enter the Client ID').fill('ding_demo_client');
    await page.getByPlaceholder('Enter the Client Secret').fill('s3cret-value');
    await page.getByRole('button', { name: 'Save', exact: true }).click();
    await page.getByRole('button', { name: 'Connect and disable previous' }).click();
    await page.getByText('Channel setup complete').waitFor();
    const creates = sent.filter((r) => r.method === 'POST' && r.path.endsWith('/im-integrations'));
    expect(creates.map((r) => r.body?.['overwrite'])).toEqual([undefined, true]);
    expect(await page.getByText('s3cret-value').count()).toBe(0);
  });

  it('an expired QR challenge stops polling and offers QR login again', async () => {
    await control('POST', '/__test/channels/script', { qrOutcome: 'expired', qrPendingPolls: 1 });
    const { page, sent } = await openView();
    await page.getByRole('button', { name: 'New Channel' }).click();
    await page.getByRole('combobox', { name: 'Channel type' }).click();
    await page.getByRole('option', { name: 'Weixin' }).click();
    await page.getByRole('button', { name: 'QR login' }).click();
    // The loopback's QR address cannot load, so the code is drawn from its text instead.
    const drawn = page.locator('img.channel-qr__image[src^="data:image/png"]');
    await drawn.waitFor();
    // The drawn code must scan back to the service's login address, not just look like a code.
    const pixels = await drawn.evaluate((img: HTMLImageElement) => {
      const canvas = document.createElement('canvas');
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const context = canvas.getContext('2d');
      if (!context) return null;
      context.drawImage(img, 0, 0);
      const data = context.getImageData(0, 0, canvas.width, canvas.height);
      return { width: data.width, height: data.height, rgba: Array.from(data.data) };
    });
    expect(pixels).not.toBeNull();
    const decoded = pixels && jsQR(Uint8ClampedArray.from(pixels.rgba), pixels.width, pixels.height);
    expect(decoded?.data).toMatch(/^https:\/\/login\.example\.test\/qr\/[^/]+$/);
    await page.getByText('Expired').waitFor({ timeout: 15_000 });
    const polls = () => sent.filter((r) => r.path.endsWith('/login/poll')).length;
    const settled = polls();
    await page.waitForTimeout(6_000);
    expect(polls()).toBe(settled);
    expect(await page.getByRole('button', { name: 'QR login' }).isEnabled()).toBe(true);
  });

  it('pages a conversation history by before_id to its start', async () => {
    const { page, sent } = await openView();
    await page.getByRole('link', { name: 'Open channel details for Ops Assistant' }).click();
    await page.getByRole('link', { name: /View details · Checkout on-call/ }).first().click();
    await page.getByRole('button', { name: 'Load earlier messages' }).click();
    await page.getByText('Question 7:').waitFor();
    await page.getByRole('button', { name: 'Load earlier messages' }).click();
    await page.getByText('Question 1:', { exact: false }).first().waitFor();
    expect(await page.getByRole('button', { name: 'Load earlier messages' }).count()).toBe(0);
    const cursors = sent.filter((r) => r.path.includes('/messages')).map((r) => new URL(r.path, backend.url).searchParams.get('before_id'));
    expect(cursors).toEqual([null, '26', '6']);
  });
});

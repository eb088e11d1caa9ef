import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';
import { askInComposer, CHAT_AGENT, openChatSession, prepareChatSession } from './chatPage';

let chat: ChatHarness;
// A 1×1 transparent PNG.
const PIXEL = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==', 'base64');

async function open(session: string): Promise<Page> {
  await prepareChatSession(chat, session, { text: 'Seen it.', sender_id: `agent:${CHAT_AGENT}` });
  return openChatSession(chat, session);
}

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

describe('chat panel dialogs', () => {
  it('opens a sent image in a preview and lets its object URL go when closed', async () => {
    const page = await open('dialogs-image');
    await page.locator('input[type="file"]').setInputFiles({ name: 'graph.png', mimeType: 'image/png', buffer: PIXEL });
    await page.locator('.composer-attachment[data-status="uploaded"]').waitFor({ timeout: 10_000 });
    await askInComposer(page, 'see the graph');
    await page.getByText('Seen it.').waitFor({ timeout: 15_000 });
    await page.evaluate(() => {
      const revoked: string[] = [];
      (window as unknown as { revoked: string[] }).revoked = revoked;
      const original = URL.revokeObjectURL.bind(URL);
      URL.revokeObjectURL = (url: string) => {
        revoked.push(url);
        original(url);
      };
    });
    await page.getByRole('button', { name: 'View image: graph.png' }).click();
    const dialog = page.getByRole('dialog', { name: 'Image preview' });
    const image = dialog.getByRole('img', { name: 'graph.png' });
    await image.waitFor({ timeout: 10_000 });
    const url = await image.getAttribute('src');
    expect(url).toMatch(/^blob:/);
    await dialog.getByRole('button', { name: 'Download image' }).waitFor();
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached', timeout: 5_000 });
    expect(await page.evaluate(() => (window as unknown as { revoked: string[] }).revoked)).toContain(url);
    await page.close();
  }, 60_000);

  it('opens the secrets of a session with its one agent from the header', async () => {
    const page = await open('dialogs-secrets');
    await page.getByRole('button', { name: 'Secrets' }).click();
    await page.getByRole('dialog', { name: 'Secrets' }).waitFor({ timeout: 10_000 });
    await page.close();
  }, 60_000);
});

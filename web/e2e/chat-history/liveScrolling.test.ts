import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from './chatHarness';

let chat: ChatHarness;
const control = (method: string, path: string, body?: unknown) => chat.control(method, path, body);
const openConversation = (session: string, query?: string) => chat.openConversation(session, query);

async function appendLive(session: string, events: unknown[]): Promise<void> {
  await control('POST', `/__test/sessions/${session}/events`, { events });
}

function answer(uuid: string, replyTo: string, content: string) {
  return {
    type: 'chat:agent',
    payload: { protocol_type: 'chat:agent', message_uuid: uuid, sender_id: 'agent:loopback-agent', reply_to_uuid: replyTo, content, created_at: new Date().toISOString(), metadata: { status: 'sent' } },
  };
}

async function placement(page: Page, id: string): Promise<{ top: number; bottomGap: number }> {
  await page.locator(`[data-message-id="${id}"]`).waitFor({ timeout: 15_000 });
  await page.waitForTimeout(300);
  return page.evaluate((messageId) => {
    const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log') as HTMLElement;
    const element = log.querySelector<HTMLElement>(`[data-message-id="${messageId}"]`) as HTMLElement;
    return { top: Math.round(element.getBoundingClientRect().top - log.getBoundingClientRect().top), bottomGap: Math.round(log.scrollHeight - log.scrollTop - log.clientHeight) };
  }, id);
}

describe('live messages at the end of the log', () => {
  it('a long summary shows its beginning, a short one keeps the log at the bottom', async () => {
    await control('POST', '/__test/history/live-1/generate', { count: 30, seed: 5 });
    const page = await openConversation('live-1');
    await page.waitForTimeout(500);
    const long = Array.from({ length: 30 }, (_, index) => `Finding ${index + 1}: the checkout pool was saturated.`).join('\n\n');
    await appendLive('live-1', [answer('live-long', 'live-1-m29', long)]);
    const longPlace = await placement(page, 'live-long');
    expect(Math.abs(longPlace.top - 16)).toBeLessThanOrEqual(2);
    await page.evaluate(() => {
      const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log') as HTMLElement;
      log.scrollTop = log.scrollHeight;
    });
    await page.waitForTimeout(300);
    await appendLive('live-1', [answer('live-short', 'live-1-m29', 'Done: pool restored.')]);
    expect((await placement(page, 'live-short')).bottomGap).toBeLessThanOrEqual(16);
    await page.close();
  }, 120_000);

  it('a message below the reader counts as new; the button reads it and takes the reader down', async () => {
    await control('POST', '/__test/history/live-2/generate', { count: 30, seed: 9 });
    const page = await openConversation('live-2');
    await page.waitForTimeout(900);
    await page.evaluate(() => {
      const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log') as HTMLElement;
      log.scrollTop = Math.max(0, log.scrollTop - 700);
    });
    await page.waitForTimeout(300);
    await appendLive('live-2', [answer('live-new', 'live-2-m29', 'A new finding arrived.')]);
    const button = page.getByRole('button', { name: '1 new messages' });
    await button.waitFor({ timeout: 15_000 });
    const posts = async () => ((await control('GET', '/__test/read-state/live-2')) as { posts: Record<string, unknown>[] }).posts;
    const before = (await posts()).length;
    await button.click();
    await page.waitForFunction(() => {
      const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log') as HTMLElement;
      return log.scrollHeight - log.scrollTop - log.clientHeight <= 16;
    }, null, { timeout: 10_000 });
    await page.getByRole('button', { name: '1 new messages' }).waitFor({ state: 'detached', timeout: 10_000 });
    await page.waitForTimeout(700);
    const after = await posts();
    expect(after.slice(before)).toEqual([{ message_uuid: 'live-new' }]);
    await page.close();
  }, 120_000);
});
beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from './chatHarness';

let chat: ChatHarness;
const control = (method: string, path: string, body?: unknown) => chat.control(method, path, body);
const openConversation = (session: string, query?: string) => chat.openConversation(session, query);

interface Drift {
  anchor: string;
  loaded: boolean;
  maxDrift: number;
  frames: number;
}

/**
 * Scrolls near the top (which asks for older history) and samples, every frame, where the
 * message the reader was looking at sits, until the new items have been measured for a while.
 */
async function sampleHistoryLoad(page: Page): Promise<Drift> {
  return page.evaluate(async () => {
    const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log');
    if (!log) throw new Error('no log');
    const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
    const top = () => log.getBoundingClientRect().top;
    const firstId = () => log.querySelector<HTMLElement>('[data-message-id]')?.dataset.messageId;
    log.scrollTop = Math.min(log.scrollTop, 40);
    log.dispatchEvent(new Event('scroll'));
    let anchor: HTMLElement | undefined;
    let best = Number.POSITIVE_INFINITY;
    for (const element of log.querySelectorAll<HTMLElement>('[data-message-id]')) {
      const box = element.getBoundingClientRect();
      if (box.bottom < top()) continue;
      const distance = Math.abs(box.top - top() - 80);
      if (distance < best) {
        best = distance;
        anchor = element;
      }
    }
    if (!anchor) throw new Error('no anchor');
    const id = anchor.dataset.messageId as string;
    const start = anchor.getBoundingClientRect().top - top();
    const before = firstId();
    let maxDrift = 0;
    let frames = 0;
    let settled = 0;
    let loaded = false;
    while (frames < 600 && settled < 45) {
      await frame();
      frames += 1;
      const element = log.querySelector<HTMLElement>(`[data-message-id="${id}"]`);
      // A frame without the message counts as an unbounded jump.
      maxDrift = element ? Math.max(maxDrift, Math.abs(element.getBoundingClientRect().top - top() - start)) : Number.POSITIVE_INFINITY;
      if (firstId() !== before) loaded = true;
      if (loaded) settled += 1;
    }
    return { anchor: id, loaded, maxDrift, frames };
  });
}

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

describe('older history keeps the reader’s message in place', () => {
  it.each([
    ['40 messages', 'anchor-40', 40, 1],
    ['5,000 messages', 'anchor-5000', 5_000, 3],
  ])('%s: every prepend moves the anchor message by at most 1 px', async (_name, session, count, loads) => {
    await control('POST', `/__test/history/${session}/generate`, { count, seed: 7 });
    const page = await openConversation(session);
    for (let load = 0; load < loads; load += 1) {
      const drift = await sampleHistoryLoad(page);
      expect(drift.loaded).toBe(true);
      expect(drift.maxDrift).toBeLessThanOrEqual(1);
    }
    await page.close();
  }, 120_000);
});

describe('reading position', () => {
  it('returning from the session list restores the message and its offset; the bottom sends one read', async () => {
    await control('POST', '/__test/history/return-1/generate', { count: 60, seed: 3 });
    const page = await openConversation('return-1');
    await page.waitForTimeout(800);
    const reads = async () => ((await control('GET', '/__test/read-state/return-1')) as { posts: unknown[] }).posts.length;
    expect(await reads()).toBe(1);
    await page.evaluate(() => {
      const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log');
      if (log) log.scrollTop = Math.max(0, log.scrollTop - 500);
    });
    await page.waitForTimeout(900);
    const before = await page.evaluate(() => {
      const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log') as HTMLElement;
      const raw = Object.entries(sessionStorage).find(([key]) => key.startsWith('vorn-front:chat-playground:scroll-anchor:v1:'))?.[1];
      const anchor = raw ? (JSON.parse(raw) as { messageId: string; offsetTop: number }) : undefined;
      const element = anchor ? log.querySelector<HTMLElement>(`[data-message-id="${anchor.messageId}"]`) : null;
      return { anchor, top: element ? Math.round(element.getBoundingClientRect().top - log.getBoundingClientRect().top) : undefined };
    });
    expect(before.anchor).toBeDefined();
    await page.goto(`${chat.ui.url}/agents`);
    await page.goto(`${chat.ui.url}/playground/chat?session_uuid=return-1&entry=session-list`);
    await page.locator(`[data-message-id="${before.anchor?.messageId}"]`).waitFor({ timeout: 20_000 });
    await page.waitForTimeout(1_200);
    const after = await page.evaluate((id) => {
      const log = document.querySelector<HTMLElement>('.collaboration-chat-panel__log') as HTMLElement;
      const element = log.querySelector<HTMLElement>(`[data-message-id="${id}"]`) as HTMLElement;
      return Math.round(element.getBoundingClientRect().top - log.getBoundingClientRect().top);
    }, before.anchor?.messageId);
    expect(Math.abs(after - (before.anchor?.offsetTop ?? 0))).toBeLessThanOrEqual(1);
    await page.close();
  }, 120_000);
});

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';
import { askInComposer, CHAT_AGENT, openChatSession, prepareChatSession } from './chatPage';

let chat: ChatHarness;

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

const distanceToBottom = (page: Page) =>
  page.evaluate(() => {
    const log = document.querySelector('.collaboration-chat-panel__log') as HTMLElement;
    return log.scrollHeight - log.scrollTop - log.clientHeight;
  });

const lines = Array.from({ length: 90 }, (_, index) => `Line ${index}: the cleanup frees another slice of the volume.`);
const answer = lines.join('\n\n');

async function openInWorkspace(session: string): Promise<Page> {
  await chat.control('PUT', `/__test/sessions/${session}/record`, {
    name: 'Prepare the 4.2 release',
    participants: [{ participant_id: 'agent:agt-release' }],
    participant_info: [{ participant_id: 'agent:agt-release', kind: 'agent', name: 'Release Steward', status: 'online' }],
  });
  const page = await chat.browser.newPage();
  await page.goto(`${chat.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
  await page.goto(`${chat.ui.url}/agents/agt-release/workspace?session_uuid=${session}&entry=session-list`);
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  return page;
}

it.each([
  { where: 'on its own', workspace: false, thinking: undefined },
  { where: 'in the agent workspace, with thinking', workspace: true, thinking: 'Sizing the volumes before touching anything.' },
])('$where the log stays at the bottom while a live answer grows, and stays where the reader scrolled to', async ({ workspace, thinking }) => {
  const session = workspace ? 'pinned-log-workspace' : 'pinned-log';
  await prepareChatSession(chat, session, { text: answer, ...(thinking ? { thinking } : {}), sender_id: `agent:${workspace ? 'agt-release' : CHAT_AGENT}`, chunk_size: 60, batch: 1, interval_ms: 70 });
  const page = workspace ? await openInWorkspace(session) : await openChatSession(chat, session);
  await page.setViewportSize({ width: 1000, height: 600 });
  await askInComposer(page, 'walk me through the cleanup');
  await page.getByText(lines[12] as string).first().waitFor({ timeout: 15_000 });
  // While the answer grows the newest text stays in view: measured at every frame.
  await page.evaluate(() => {
    const samples: number[] = [];
    (window as unknown as { pinSamples: number[] }).pinSamples = samples;
    const log = document.querySelector('.collaboration-chat-panel__log') as HTMLElement;
    const sample = () => {
      samples.push(log.scrollHeight - log.scrollTop - log.clientHeight);
      if (samples.length < 100_000) requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  });
  await page.getByText(lines[50] as string).first().waitFor({ timeout: 15_000 });
  const samples = await page.evaluate(() => (window as unknown as { pinSamples: number[] }).pinSamples.splice(0));
  expect(Math.max(...samples)).toBeLessThanOrEqual(16);
  // Scrolled up, the reader keeps their place while the rest streams in.
  await page.locator('.collaboration-chat-panel__log').hover();
  await page.mouse.wheel(0, -400);
  await page.waitForTimeout(300);
  const top = await page.evaluate(() => (document.querySelector('.collaboration-chat-panel__log') as HTMLElement).scrollTop);
  await page.getByText(lines[80] as string).first().waitFor({ timeout: 20_000 });
  expect(await distanceToBottom(page)).toBeGreaterThan(100);
  expect(Math.abs((await page.evaluate(() => (document.querySelector('.collaboration-chat-panel__log') as HTMLElement).scrollTop)) - top)).toBeLessThan(4);
  await page.close();
}, 90_000);

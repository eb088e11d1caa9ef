import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { DEMO_SESSIONS, seedDemo } from '../../../dev-backend/demo.mjs';
import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';

// The demo workspace of `bash scripts/run.sh`, as a newcomer meets it: earlier tasks of the sample
// agents, answers that stream with their thinking, a command that waits for approval, a plan
// that asks first.

let chat: ChatHarness;

beforeAll(async () => {
  chat = await startChatHarness();
  seedDemo(chat.backend.app);
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

async function openTask(agent: string, session: string): Promise<Page> {
  const page = await chat.browser.newPage();
  await page.goto(`${chat.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
  await page.goto(`${chat.ui.url}/agents/${agent}/workspace?session_uuid=${session}&entry=session-list`);
  await page.locator('.collaboration-chat-panel__log [data-message-id]').first().waitFor({ timeout: 20_000 });
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  return page;
}

async function ask(page: Page, text: string): Promise<void> {
  const input = page.getByRole('combobox', { name: /Describe your task/ });
  await input.fill(text);
  await page.waitForTimeout(60);
  await input.press('Enter');
}

describe('the demo workspace', () => {
  it('an earlier task streams an answer with its thinking, then runs a command only once it is approved', async () => {
    const page = await openTask('agt-release', DEMO_SESSIONS.releaseNotes);
    const log = page.locator('.collaboration-chat-panel__log');
    await log.getByText(/23 pull requests are merged/).waitFor();

    await ask(page, 'Draft the notes for 4.2, please.');
    await page.locator('.composer__send[data-mode="stop"]').waitFor({ timeout: 10_000 });
    await log.getByText(/Shall I open the pull request/).waitFor({ timeout: 30_000 });
    // Its thinking stays with it, folded into the finished run.
    await log.getByText(/^Processed/).waitFor({ timeout: 10_000 });
    await page.locator('.composer__send[data-mode="send"]').waitFor({ timeout: 10_000 });

    await ask(page, 'Yes, open it.');
    const approve = page.getByRole('button', { name: 'Approve' });
    await approve.waitFor({ timeout: 20_000 });
    expect(await log.getByText(/Pull request #812/).count()).toBe(0);
    await approve.click();
    await log.getByText(/Pull request #812/).waitFor({ timeout: 30_000 });
    const sent = (await chat.control('GET', `/__test/sessions/${DEMO_SESSIONS.releaseNotes}`)) as { messages: Array<{ content: string; metadata?: Record<string, unknown> }> };
    expect(sent.messages.map((message) => message.content).slice(0, 2)).toEqual(['Draft the notes for 4.2, please.', 'Yes, open it.']);
    expect(sent.messages.some((message) => typeof message.metadata?.approval_id === 'string')).toBe(true);
    await page.close();
  }, 120_000);

  it('a planning task asks first and writes its plan once answered, and a long earlier task opens at its latest messages', async () => {
    const plan = await openTask('agt-qa', DEMO_SESSIONS.plan);
    await plan.getByRole('button', { name: /Fix the root causes \(Recommended\)/ }).waitFor({ timeout: 20_000 });
    await ask(plan, 'Fix the root causes.');
    await plan.locator('.collaboration-chat-panel__log').getByText('Plan: steady payment tests').waitFor({ timeout: 30_000 });
    await plan.close();
    const long = await openTask('agt-triage', DEMO_SESSIONS.checkout);
    expect(await long.locator('.collaboration-chat-panel__log [data-message-id]').count()).toBeGreaterThan(5);
    // However long the task, its composer stays in the window: the log scrolls, not the page.
    const composer = await long.getByRole('combobox', { name: /Describe your task/ }).boundingBox();
    const viewport = long.viewportSize();
    expect(composer && viewport && composer.y + composer.height <= viewport.height).toBe(true);
    await long.close();
  }, 90_000);
});

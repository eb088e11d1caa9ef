import type { Page } from 'playwright-core';

import type { ChatHarness } from '../chat-history/chatHarness';

export const CHAT_AGENT = 'a-ops';

/** A session with the loopback agent in it, answering each question with `autoAnswer`. */
export async function prepareChatSession(chat: ChatHarness, session: string, autoAnswer: Record<string, unknown> | null): Promise<void> {
  await chat.control('PUT', `/__test/sessions/${session}/record`, {
    name: 'Disk pressure on db-2',
    participants: [{ participant_id: `agent:${CHAT_AGENT}` }],
    participant_info: [{ participant_id: `agent:${CHAT_AGENT}`, kind: 'agent', name: 'Ops Agent', status: 'online' }],
  });
  await chat.control('PUT', `/__test/sessions/${session}/config`, { auto_answer: autoAnswer });
}

/** Signs in through the agents page, then opens the session's chat once nothing holds the composer back. */
export async function openChatSession(chat: ChatHarness, session: string): Promise<Page> {
  const page = await chat.browser.newPage();
  await page.goto(`${chat.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
  await page.goto(`${chat.ui.url}/playground/chat?session_uuid=${session}`);
  await page.getByRole('heading', { level: 1, name: 'Disk pressure on db-2' }).waitFor({ timeout: 20_000 });
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  return page;
}

/** Types a question and sends it with Enter once the typing guard has passed. */
export async function askInComposer(page: Page, text: string): Promise<void> {
  const input = page.getByRole('combobox', { name: /Describe your task/ });
  await input.fill(text);
  await page.waitForTimeout(60);
  await input.press('Enter');
}

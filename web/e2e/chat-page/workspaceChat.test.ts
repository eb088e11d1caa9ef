import { afterAll, beforeAll, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';

let chat: ChatHarness;

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

it('the agent workspace shows the open task as a conversation that sends and streams the answer', async () => {
  const session = 'workspace-turn';
  const answer = 'Release 4.2 is tagged; the changelog lists eleven fixes.';
  await chat.control('PUT', `/__test/sessions/${session}/record`, {
    name: 'Prepare the 4.2 release',
    participants: [{ participant_id: 'agent:agt-release' }],
    participant_info: [{ participant_id: 'agent:agt-release', kind: 'agent', name: 'Release Steward', status: 'online' }],
  });
  await chat.control('PUT', `/__test/sessions/${session}/config`, {
    auto_answer: { text: answer, thinking: 'Checking the tags first.', sender_id: 'agent:agt-release', chunk_size: 6, batch: 1, interval_ms: 20 },
  });
  const page = await chat.browser.newPage();
  await page.goto(`${chat.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
  await page.goto(`${chat.ui.url}/agents/agt-release/workspace?session_uuid=${session}&entry=session-list`);
  await page.locator('.chat-playground-page').getByRole('heading', { name: 'Prepare the 4.2 release' }).waitFor({ timeout: 20_000 });
  // Embedded, the page leaves the workspace's shell alone: the workspace keeps its sidebar.
  expect(await page.locator('.chat-playground-page-content--flush').count()).toBe(0);
  const input = page.getByRole('combobox', { name: /Describe your task/ });
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  await input.fill('Is 4.2 ready?');
  await page.waitForTimeout(60);
  await input.press('Enter');
  await page.getByText(answer).waitFor({ timeout: 20_000 });
  const log = (await chat.control('GET', `/__test/sessions/${session}`)) as { messages: Array<{ content: string }> };
  expect(log.messages.map((message) => message.content)).toEqual(['Is 4.2 ready?']);
  expect(await input.inputValue()).toBe('');
  await page.close();
}, 90_000);

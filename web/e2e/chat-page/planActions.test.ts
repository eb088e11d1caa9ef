import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';

let chat: ChatHarness;
const control = (method: string, path: string, body?: unknown) => chat.control(method, path, body);
const AGENT = 'a-ops';
const ANSWER = 'Compressed 38 GB of old logs; db-2 is at 61% now.';

async function prepare(session: string, plan: Record<string, unknown>): Promise<void> {
  await control('PUT', `/__test/sessions/${session}/record`, {
    name: 'Disk pressure on db-2',
    participants: [{ participant_id: `agent:${AGENT}` }],
    participant_info: [{ participant_id: `agent:${AGENT}`, kind: 'agent', name: 'Ops Agent', status: 'online' }],
  });
  await control('PUT', `/__test/sessions/${session}/config`, { auto_answer: { text: ANSWER, sender_id: `agent:${AGENT}`, chunk_size: 8, batch: 2, interval_ms: 20, plan } });
}

async function open(session: string): Promise<Page> {
  const page = await chat.browser.newPage();
  await page.goto(`${chat.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
  await page.goto(`${chat.ui.url}/playground/chat?session_uuid=${session}`);
  await page.getByRole('heading', { level: 1, name: 'Disk pressure on db-2' }).waitFor({ timeout: 20_000 });
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  return page;
}

async function ask(page: Page, text: string): Promise<void> {
  const input = page.getByRole('combobox', { name: /Describe your task/ });
  await input.fill(text);
  await page.waitForTimeout(60);
  await input.press('Enter');
}

type Sent = { content: string; metadata: Record<string, unknown> };
const sent = async (session: string) => ((await control('GET', `/__test/sessions/${session}`)) as { messages: Sent[] }).messages;
const dock = (page: Page) => page.getByRole('region', { name: 'Plan waiting for you' });

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

describe('plan decisions in the chat', () => {
  it('approves the plan, confirms each step, and the run goes on to its answer', async () => {
    await prepare('plan-run', { plan_id: 'plan-disk', steps: [{ section_id: 'fix', item_id: 'rotate', title: 'Compress rotated logs' }] });
    const page = await open('plan-run');
    await ask(page, 'Free some space on db-2');
    // The plan waiting for approval takes the composer's place.
    await dock(page).getByRole('button', { name: 'Approve plan' }).click();
    const step = page.getByRole('region', { name: 'Compress rotated logs' });
    await step.getByRole('button', { name: 'Continue' }).waitFor({ timeout: 15_000 });
    await expect.poll(async () => dock(page).count(), { timeout: 10_000 }).toBe(0);
    await step.getByRole('button', { name: 'Continue' }).click();
    await page.getByText(ANSWER).waitFor({ timeout: 20_000 });
    const decisions = (await sent('plan-run')).map((message) => message.metadata.plan_action ?? message.metadata.event_type ?? 'question');
    expect(decisions).toEqual(['question', 'approve', 'plan_step_action']);
    // The step's card moved on: nothing more to confirm.
    await expect.poll(async () => step.getByRole('button', { name: 'Continue' }).count(), { timeout: 10_000 }).toBe(0);
    await page.close();
  }, 90_000);

  it.each([
    { name: 'a 409', status: 409, errorCode: 'plan_conflict' },
    { name: 'stale metadata', status: 400, errorCode: 'invalid_message_metadata' },
  ])('a decision refused with $name re-reads the plan, then says it changed', async ({ status, errorCode }) => {
    const session = `plan-stale-${status}`;
    await prepare(session, { plan_id: 'plan-stale', steps: [{ item_id: 'only', title: 'Only step' }] });
    const page = await open(session);
    await ask(page, 'Free some space on db-2');
    const approve = dock(page).getByRole('button', { name: 'Approve plan' });
    await approve.waitFor({ timeout: 15_000 });
    await control('DELETE', '/__test/replies');
    await control('PUT', '/__test/replies', { method: 'POST', path: `/api/v1/sessions/${session}/messages`, status, envelope: { success: false, code: status, message: 'stale', errorCode }, times: 1 });
    const reads: string[] = [];
    page.on('request', (request) => {
      const path = new URL(request.url()).pathname;
      if (request.method() === 'GET' && path.startsWith(`/api/v1/sessions/${session}`)) reads.push(path);
    });
    await approve.click();
    await page.getByText('The plan state has changed. Review the current plan before submitting again').first().waitFor({ timeout: 10_000 });
    // Refused once, and the session and its latest history were read again before the toast.
    expect(((await control('GET', '/__test/replies/log')) as unknown[]).length).toBe(1);
    expect(reads).toEqual(expect.arrayContaining([`/api/v1/sessions/${session}`, `/api/v1/sessions/${session}/bootstrap`]));
    // The card is usable again for the decision the user now takes on the plan as it stands.
    await approve.click();
    await page.getByRole('region', { name: 'Only step' }).waitFor({ timeout: 15_000 });
    await page.close();
  }, 90_000);
});

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';
import { askInComposer, CHAT_AGENT, openChatSession, prepareChatSession } from './chatPage';

let chat: ChatHarness;
const control = (method: string, path: string, body?: unknown) => chat.control(method, path, body);
const ANSWER = 'Compressed 38 GB of old logs; db-2 is at 61% now.';

const prepare = (session: string, plan: Record<string, unknown>) =>
  prepareChatSession(chat, session, { text: ANSWER, sender_id: `agent:${CHAT_AGENT}`, chunk_size: 8, batch: 2, interval_ms: 20, plan });
const open = (session: string) => openChatSession(chat, session);
const ask = askInComposer;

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
    // A double click sends one decision.
    await dock(page).getByRole('button', { name: 'Approve plan' }).dblclick();
    const step = page.getByRole('region', { name: 'Compress rotated logs' });
    await step.getByRole('button', { name: 'Continue' }).waitFor({ timeout: 15_000 });
    await expect.poll(async () => dock(page).count(), { timeout: 10_000 }).toBe(0);
    // The decision shows at once as the user's message.
    await page.locator('[data-message-id]').filter({ hasText: 'Approve plan' }).first().waitFor({ timeout: 5_000 });
    await step.getByRole('button', { name: 'Continue' }).click();
    await page.getByText(ANSWER).waitFor({ timeout: 20_000 });
    expect(await page.getByRole('combobox', { name: /Describe your task/ }).isVisible()).toBe(true);
    const decisions = (await sent('plan-run')).map((message) => message.metadata.plan_action ?? message.metadata.event_type ?? 'question');
    expect(decisions).toEqual(['question', 'approve', 'plan_step_action']);
    // The step's card moved on: nothing more to confirm.
    await expect.poll(async () => step.getByRole('button', { name: 'Continue' }).count(), { timeout: 10_000 }).toBe(0);
    await page.close();
  }, 90_000);

  it('answers the plan question docked in the composer place, then approves the plan it led to', async () => {
    await prepare('plan-question', { plan_id: 'plan-scope', question: true, steps: [{ item_id: 'only', title: 'Compress rotated logs' }] });
    const page = await open('plan-question');
    await ask(page, 'Free some space on db-2');
    const question = dock(page);
    await question.getByText('Which logs may I clean?').first().waitFor({ timeout: 15_000 });
    // The composer stands aside while a plan card is docked, its draft kept.
    expect(await page.getByRole('combobox', { name: /Describe your task/ }).isVisible()).toBe(false);
    await question.getByText('Rotated logs only').click();
    await question.getByRole('button', { name: 'Use this scope' }).click();
    await dock(page).getByRole('button', { name: 'Approve plan' }).waitFor({ timeout: 15_000 });
    await page.getByText('Scope: rotated.', { exact: false }).first().waitFor({ timeout: 10_000 });
    const answer = (await sent('plan-question')).find((message) => message.metadata.plan_interaction_action === 'accept');
    expect(answer?.metadata).toMatchObject({ plan_id: 'plan-scope', interaction_schema_id: 'cleanup-scope', interaction_values: { scope: 'rotated' } });
    // The question, once answered, is listed nowhere: neither in the log nor docked.
    expect(await page.getByText('Which logs may I clean?').count()).toBe(0);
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

  it('plays the plan demonstration locally on the page without a session', async () => {
    const page = await chat.browser.newPage();
    const posts: string[] = [];
    page.on('request', (request) => {
      if (request.method() === 'POST' && new URL(request.url()).pathname.includes('/sessions/')) posts.push(request.url());
    });
    await page.goto(`${chat.ui.url}/agents`);
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
    await page.goto(`${chat.ui.url}/playground/chat`);
    await page.getByRole('button', { name: '+' }).click();
    await page.getByRole('menuitem', { name: 'Plan mode' }).click();
    await ask(page, 'Build a quick-action dock');
    // Choosing an option answers its question; the plan follows the last answer.
    await page.getByRole('button', { name: /Standard plan/ }).click();
    await page.getByRole('button', { name: /Efficiency tool/ }).click();
    await page.getByText('Build the quick-action dock').first().waitFor({ timeout: 10_000 });
    expect(posts).toEqual([]);
    await page.close();
  }, 60_000);
});

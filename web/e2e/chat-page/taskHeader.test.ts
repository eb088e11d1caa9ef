import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';

let chat: ChatHarness;
const control = (method: string, path: string, body?: unknown) => chat.control(method, path, body);

const AGENT = 'a-ops';
// Permissions name the signed-in user by their user uuid.
const ME = 'user:user-loopback-1';

async function prepareSession(session: string, record: Record<string, unknown> = {}): Promise<void> {
  await control('PUT', `/__test/sessions/${session}/record`, {
    name: 'Disk pressure on db-2',
    created_by: ME,
    participants: [{ participant_id: `agent:${AGENT}` }],
    participant_info: [{ participant_id: `agent:${AGENT}`, kind: 'agent', name: 'Ops Agent', status: 'online' }],
    ...record,
  });
  await control('PUT', `/__test/sessions/${session}/config`, { auto_answer: null });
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

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

describe('chat header and task insights', () => {
  it('renames the task from the header, and keeps the dialog with a message when the service refuses', async () => {
    await prepareSession('hdr-rename');
    const page = await open('hdr-rename');
    await page.getByRole('button', { name: 'Edit task' }).click();
    const name = page.getByLabel('Task name');
    await name.fill('Disk pressure, db-2 and db-3');
    await control('POST', '/__test/task-controls/faults', { method: 'PUT', path: '^/api/v1/sessions/hdr-rename$', status: 500 });
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByText('Task update failed. Check the API configuration and try again').waitFor({ timeout: 10_000 });
    expect(await name.inputValue()).toBe('Disk pressure, db-2 and db-3');
    await page.getByLabel('Description').fill('  Both replicas alert  ');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('heading', { level: 1, name: 'Disk pressure, db-2 and db-3' }).waitFor({ timeout: 10_000 });
    expect(await control('GET', '/__test/sessions/hdr-rename/renames')).toEqual([{ name: 'Disk pressure, db-2 and db-3', desc: 'Both replicas alert' }]);
    await page.close();
  }, 60_000);

  it('opens the insight panel on the first streamed insight, without raw markup, and leaves it closed once the user closed it', async () => {
    await prepareSession('hdr-insight');
    const answer = { id: 1, message_uuid: 'msg-finding-1', session_uuid: 'hdr-insight', sender_id: `agent:${AGENT}`, content: 'Looking at the disks.', created_at: new Date(Date.now() - 60_000).toISOString(), creator_info: { name: 'Ops Agent', kind: 'agent' } };
    await control('PUT', '/__test/history/hdr-insight', { messages: [answer] });
    const page = await open('hdr-insight');
    const panel = page.locator('.chat-playground-page__task-insight');
    expect(await panel.getAttribute('aria-hidden')).toBe('true');
    await control('POST', '/__test/task-insights/hdr-insight', {
      message_uuid: 'msg-finding-1',
      items: [
        { id: 'h1', type: 'hypothesis', status: 'likely', text: 'Rotated logs fill **/var** <img src=x onerror="window.__hit=1">' },
        { id: 'e1', type: 'evidence', status: 'active', text: 'Log volume grew 40 GB overnight' },
      ],
    });
    await panel.getByText('Log volume grew 40 GB overnight').waitFor({ timeout: 10_000 });
    expect(await panel.getAttribute('aria-hidden')).toBeNull();
    expect(await panel.locator('[data-streamdown="strong"]', { hasText: '/var' }).count()).toBe(1);
    expect(await panel.locator('img').count()).toBe(0);
    expect(await panel.getByText('onerror').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { __hit?: number }).__hit)).toBeUndefined();
    // The list view counts by type.
    await panel.getByRole('tab', { name: 'List' }).click();
    await panel.getByRole('button', { name: 'Hypothesis (1)' }).waitFor();
    await panel.getByRole('button', { name: 'Close task insights' }).click();
    expect(await panel.getAttribute('aria-hidden')).toBe('true');
    await control('POST', '/__test/task-insights/hdr-insight', { message_uuid: 'msg-finding-2', items: [{ id: 'c1', type: 'conclusion', status: 'resolved', ref_id: 'h1', text: 'Logs it is' }] });
    await page.waitForTimeout(800);
    expect(await panel.getAttribute('aria-hidden')).toBe('true');
    await page.getByRole('button', { name: 'Show insights' }).click();
    await panel.getByText('Logs it is').waitFor({ timeout: 10_000 });
    // Opened again, the findings come back from history, the hypothesis settled by the conclusion.
    await page.reload();
    await panel.getByText('Logs it is').waitFor({ timeout: 20_000 });
    expect(await panel.locator('[data-insight-type="hypothesis"]').getAttribute('data-status')).toBe('resolved');
    // A finding whose message is gone says so instead of jumping nowhere.
    await panel.getByText('Logs it is').click();
    await page.getByText('The original message was deleted or is unavailable').waitFor({ timeout: 10_000 });
    await page.close();
  }, 60_000);

  it('leads from an insight to its message, loading older history to find it', async () => {
    await prepareSession('hdr-locate');
    await control('POST', '/__test/history/hdr-locate/generate', { count: 60, seed: 3 });
    const page = await open('hdr-locate');
    expect(await page.getByText('Message 1: what is going on').count()).toBe(0);
    await control('POST', '/__test/task-insights/hdr-locate', { message_uuid: 'hdr-locate-m1', items: [{ id: 'a1', type: 'action', text: 'Checked the first report' }] });
    const panel = page.locator('.chat-playground-page__task-insight');
    await panel.getByText('Checked the first report').click();
    await page.getByText(/^Message 1: what is going on/).waitFor({ timeout: 20_000 });
    expect(await page.getByText('The original message was deleted or is unavailable').count()).toBe(0);
    await page.close();
  }, 60_000);

  it('frames a scheduled run with its task title and run status', async () => {
    await prepareSession('hdr-sched');
    const job = (await control('POST', '/__test/scheduled-jobs/jobs', { title: 'Nightly disk sweep', prompt: 'Check the disks', session_uuid: 'hdr-sched', status: 'active' })) as { uuid: string };
    await control('POST', '/__test/scheduled-jobs/run-reply', { status: 'success' });
    await control('POST', `/api/v1/scheduled_jobs/${job.uuid}/run`, {});
    await control('POST', '/__test/scheduled-jobs/run-reply', {});
    const page = await chat.browser.newPage();
    await page.goto(`${chat.ui.url}/agents`);
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
    await page.goto(`${chat.ui.url}/playground/chat?session_uuid=hdr-sched&source=scheduled-task&task_uuid=${job.uuid}`);
    await page.getByRole('heading', { level: 1, name: 'Nightly disk sweep' }).waitFor({ timeout: 20_000 });
    const pill = page.locator('.chat-playground-page__scheduled-status');
    await expect.poll(() => pill.textContent(), { timeout: 10_000 }).toBe('Succeeded');
    expect(await pill.getAttribute('class')).toContain('--success');
    await page.getByRole('button', { name: 'Back to task' }).click();
    await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
    await page.close();
  }, 60_000);

  it('shows the context a console task brought, and a clear error for a context of another task', async () => {
    await prepareSession('hdr-context', { metadata: { lantrel_task_uuid: 'lt-disk-pressure' } });
    const page = await open('hdr-context');
    await page.getByRole('button', { name: 'From Lantrel · View task context' }).click();
    const dialog = page.getByRole('dialog', { name: 'Task context' });
    await dialog.getByText('host:db-2 AND level:error', { exact: true }).waitFor({ timeout: 10_000 });
    expect(await dialog.getByText('Logs', { exact: true }).count()).toBe(1);
    expect(await dialog.getByText('VQL', { exact: true }).count()).toBe(1);
    await page.keyboard.press('Escape');
    await page.close();

    await control('PUT', '/__test/console-tasks/lt-foreign', {
      task: { has_context: true, context_snapshot_id: 'snap-9' },
      context: { task_uuid: 'lt-somebody-else', source: { workspace_name: 'Elsewhere' }, details: { q: 'secret query' } },
    });
    await prepareSession('hdr-foreign', { metadata: { lantrel_task_uuid: 'lt-foreign' } });
    const second = await open('hdr-foreign');
    await second.getByRole('button', { name: 'From Lantrel · View task context' }).click();
    const failed = second.getByRole('dialog', { name: 'Task context' });
    await failed.getByText('The task context could not be loaded.').waitFor({ timeout: 10_000 });
    expect(await failed.getByText('secret query').count()).toBe(0);
    await failed.getByRole('button', { name: 'Sync again' }).waitFor();
    await second.close();
  }, 60_000);
});

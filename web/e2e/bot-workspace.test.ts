// The bot view of the agent workspace in Chromium against the loopback backend: entering the
// shared conversation, a task and its result, task receipts under answers, sending and following up
// from the shared conversation, the empty state and creating a bot, the settings conflict, paging of
// a long task list and a read-only conversation.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { DIST_DIR, TEST_RESULTS_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer, signedInWebUiConfig } from './harness';

interface BotLogEntry {
  method: string;
  path: string;
  query: string;
  body: Record<string, unknown> | null;
}

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser | undefined;

const control = async (route: string, body?: unknown, method = 'POST') =>
  fetch(`${backend.url}/__test/bot${route}`, { method, ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
const botLog = async (): Promise<BotLogEntry[]> => ((await (await control('/state', undefined, 'GET')).json()) as { log: BotLogEntry[] }).log;

async function open(target: string, { colorScheme = 'light', locale = 'en-US' }: { colorScheme?: 'light' | 'dark'; locale?: string } = {}): Promise<Page> {
  browser = await startBrowser({ locale, colorScheme });
  const page = await browser.newPage();
  // Without a session the app signs in through the loopback console and comes back to the agent list.
  await page.goto(`${ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor();
  await page.evaluate((chosen) => localStorage.setItem('vorn-front-locale', chosen), locale);
  await page.goto(`${ui.url}${target}`);
  return page;
}

beforeAll(async () => {
  backend = await startBackend();
  ui = await serveWebUi({ distDir: DIST_DIR });
  ui.setRuntimeConfig(signedInWebUiConfig(backend.url, ui.url));
  await mkdir(TEST_RESULTS_DIR, { recursive: true });
});
afterAll(async () => {
  await ui?.close();
  await backend?.close();
});
beforeEach(async () => {
  await fetch(`${backend.url}/__test/auth/account`, { method: 'POST', body: '{}' });
  await fetch(`${backend.url}/__test/agents`, { method: 'DELETE' });
  await control('/state', undefined, 'DELETE');
});
afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

describe('entering the bot', () => {
  it('opens the shared conversation, a task and its result', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    const inspector = page.getByRole('complementary', { name: 'Tasks' });
    await inspector.getByRole('button', { name: /Investigate nightly build failure/ }).click();
    const detail = page.getByRole('complementary', { name: 'Task details' });
    await detail.getByText('ran out of disk space').waitFor();
    await detail.getByRole('button', { name: 'View result in conversation' }).waitFor();
    const log = await botLog();
    expect(log.filter((entry) => entry.path.endsWith('/bot/enter')).map((entry) => entry.body)).toEqual([{ bot_uuid: expect.any(String) }]);
    expect(log.some((entry) => entry.path.endsWith('/bot/tasks') && entry.query.includes('limit=50') && entry.query.includes('offset=0'))).toBe(true);
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'bot-task-detail.png') });
  });
});

describe('a task', () => {
  it('resumes an interrupted task once and opens its execution view with a way back', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    await page.getByRole('complementary', { name: 'Tasks' }).getByRole('button', { name: /Clean up stale release branches/ }).click();
    const detail = page.getByRole('complementary', { name: 'Task details' });
    await detail.getByRole('button', { name: 'Resume task' }).click();
    await expect.poll(async () => (await botLog()).filter((entry) => entry.path.endsWith('/bot/resume')).length).toBe(1);
    const [resume] = (await botLog()).filter((entry) => entry.path.endsWith('/bot/resume'));
    expect(resume?.body).toEqual({ bot_uuid: expect.any(String), task_session_uuid: expect.stringMatching(/^bot-task-/), reply_run_uuid: expect.stringMatching(/^run-/) });

    const link = detail.getByRole('link', { name: 'View execution' });
    expect(await link.getAttribute('target')).toBe('_blank');
    const href = await link.getAttribute('href');
    expect(href).toContain('bot_view=execution');
    await page.goto(`${ui.url}${href ?? ''}`);
    await page.getByRole('heading', { name: 'Clean up stale release branches', level: 2 }).waitFor();
    await page.getByRole('button', { name: 'Back to conversation' }).click();
    await page.getByRole('button', { name: 'Tasks', exact: true }).waitFor();
    expect(new URL(page.url()).searchParams.get('bot_view')).toBeNull();
  });

  it('shows a result whose report was discarded with the failure hint and no link to the report', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    await page.getByRole('complementary', { name: 'Tasks' }).getByRole('button', { name: /Check certificate expiry on staging/ }).click();
    const detail = page.getByRole('complementary', { name: 'Task details' });
    await detail.getByText('Unresolved items (2)').waitFor();
    await detail.getByText('The result was not reported back to the conversation.').waitFor();
    expect(await detail.getByRole('button', { name: 'View result in conversation' }).count()).toBe(0);
  });
});

describe('the shared conversation', () => {
  // The loopback session keeps what earlier tests sent; each test reads what came after its start.
  let sentBefore = 0;
  const allSent = async () =>
    ((await (await fetch(`${backend.url}/__test/sessions/bot-main-agt-release`)).json()) as { messages: Array<Record<string, unknown> & { metadata?: Record<string, unknown> }> }).messages;
  const mainSent = async () => (await allSent()).slice(sentBefore);
  beforeEach(async () => {
    sentBefore = (await allSent()).length;
  });
  const composer = (page: Page) => page.getByRole('combobox', { name: /Ask the Bot or hand it work/ });

  it('shows the tasks an answer started under that answer, each opening its detail', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    const receipts = page.getByRole('list', { name: 'Tasks started here' });
    await expect.poll(() => receipts.count(), { timeout: 20_000 }).toBe(2);
    const first = receipts.first();
    expect(await first.getByRole('button').allInnerTexts()).toEqual([expect.stringContaining('Investigate nightly build failure'), expect.stringContaining('Collect flaky tests of this week')]);
    // The task's report answers the question that started it.
    await page.locator('.collaboration-chat-panel__message-reply-context', { hasText: 'Please find out why last night' }).waitFor();
    await first.getByRole('button', { name: /Investigate nightly build failure/ }).click();
    await page.getByRole('complementary', { name: 'Task details' }).getByText('ran out of disk space').waitFor();
    // Another filter of the task list leaves every receipt in place.
    await page.getByRole('complementary', { name: 'Task details' }).getByRole('button', { name: 'All tasks' }).click();
    await page.getByRole('complementary', { name: 'Tasks' }).getByRole('tab', { name: 'Delivered' }).click();
    await expect.poll(() => page.locator('.bot-workspace__task-row').count()).toBe(1);
    expect(await page.locator('.bot-workspace__receipt').count()).toBe(6);
  });

  it('sends with the bot\'s model and follows up on a task by replying to the message that started it', async () => {
    expect((await control('/bump', { agent: 'agt-release', model: 'gpt-5' })).ok).toBe(true);
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    await page.getByRole('complementary', { name: 'Tasks' }).getByRole('button', { name: /Investigate nightly build failure/ }).click();
    const detail = page.getByRole('complementary', { name: 'Task details' });
    await detail.getByRole('button', { name: 'Follow up' }).click();
    await page.getByText('Following up: Investigate nightly build failure').waitFor();
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'bot-follow-up.png') });
    await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
    await composer(page).fill('Please also rerun the nightly build.');
    await page.waitForTimeout(60);
    await composer(page).press('Enter');
    await expect.poll(async () => (await mainSent()).length, { timeout: 10_000 }).toBe(1);
    const [sent] = await mainSent();
    expect(sent).toMatchObject({
      content: 'Please also rerun the nightly build.',
      model_config: { model: 'gpt-5' },
      // The first question of the sample conversation started that task.
      reply_to_uuid: 'bot-main-agt-release-m1',
      client_request_id: expect.stringMatching(/^msg-/),
      metadata: { model_intelligence: 'model:gpt-5' },
    });
    // Confirmed once: the follow-up is done and the question stands once in the conversation.
    await page.getByText('Following up: Investigate nightly build failure').waitFor({ state: 'detached' });
    await expect.poll(() => page.locator('.chat-playground-page').getByText('Please also rerun the nightly build.').count()).toBe(1);
  });

  it('keeps the draft of an unconfirmed message and retries it under the same request id', async () => {
    await fetch(`${backend.url}/__test/sessions/bot-main-agt-release/config`, { method: 'PUT', body: JSON.stringify({ send_failures: 1 }) });
    const page = await open('/agents/agt-release/workspace/bot');
    await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
    await composer(page).fill('Who owns the staging hosts?');
    await page.waitForTimeout(60);
    await composer(page).press('Enter');
    await page.locator('.ui-toast__title', { hasText: 'The message was not confirmed' }).waitFor();
    expect(await composer(page).inputValue()).toBe('Who owns the staging hosts?');
    await page.waitForTimeout(60);
    await composer(page).press('Enter');
    await expect.poll(async () => (await mainSent()).length, { timeout: 10_000 }).toBe(2);
    const [failed, retried] = await mainSent();
    expect(retried?.client_request_id).toBe(failed?.client_request_id);
    await expect.poll(() => page.locator('.chat-playground-page').getByText('Who owns the staging hosts?').count()).toBe(1);
    await expect.poll(() => composer(page).inputValue()).toBe('');
  });
});

describe('files', () => {
  it('lists the conversation\'s files and downloads one under its name', async () => {
    const form = new FormData();
    form.append('file', new Blob(['build log'], { type: 'text/plain' }), 'nightly-build.log');
    form.append('type', 'file');
    await fetch(`${backend.url}/api/v1/sessions/bot-main-agt-release/assets`, { method: 'POST', body: form });
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'Files', exact: true }).click();
    const panel = page.getByRole('complementary', { name: 'Files' });
    const download = page.waitForEvent('download');
    await panel.getByRole('button', { name: 'Download nightly-build.log' }).click();
    expect((await download).suggestedFilename()).toBe('nightly-build.log');
  });
});

describe('deleting a bot', () => {
  it('returns to the empty state, drops the bot parameters from the address and says so', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'More Bot actions' }).click();
    await page.getByRole('menuitem', { name: 'Delete Bot' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Start a shared conversation for your team').waitFor();
    await page.locator('.ui-toast__title', { hasText: 'Bot deleted' }).waitFor();
    const query = new URL(page.url()).searchParams;
    expect([query.get('session_uuid'), query.get('source_type'), query.get('bot_task')]).toEqual([null, null, null]);
    const [removal] = (await botLog()).filter((entry) => entry.method === 'DELETE');
    expect(removal?.query).toMatch(/^\?bot_uuid=bot-/);
  });
});

describe('creating a bot', () => {
  it('shows the empty state without an error toast, and retries a failed create with the same request id', async () => {
    const page = await open('/agents/agt-triage/workspace/bot');
    await page.getByText('Start a shared conversation for your team').waitFor();
    expect(await page.locator('.ui-toast__title').count()).toBe(0);
    await control('/faults', { method: 'POST', path: '/bot$', status: 500 });
    await page.getByRole('button', { name: 'Create Bot' }).click();
    await page.getByText('Could not complete this action; please try again').waitFor();
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'bot-empty-state-error.png') });
    await page.getByRole('button', { name: 'Create Bot' }).click();
    await page.getByRole('button', { name: 'Tasks', exact: true }).waitFor();
    const creates = (await botLog()).filter((entry) => entry.method === 'POST' && entry.path.endsWith('/agt-triage/bot'));
    expect(creates).toHaveLength(2);
    expect(creates[0]?.body?.request_id).toEqual(expect.stringMatching(/^msg/));
    expect(creates[1]?.body?.request_id).toBe(creates[0]?.body?.request_id);
  });
});

describe('settings', () => {
  it('keeps the edits after a conflict and blocks saving until the latest settings are loaded', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'More Bot actions' }).click();
    await page.getByRole('menuitem', { name: 'Bot settings' }).click();
    const dialog = page.getByRole('dialog', { name: 'Bot settings' });
    const role = dialog.getByRole('textbox');
    await role.fill('Answer in short bullet points.');
    await control('/bump', { agent: 'agt-release' });
    await dialog.getByRole('button', { name: 'Save' }).click();
    await dialog.getByText('Another member changed these settings').waitFor();
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'bot-settings-conflict.png') });
    expect(await role.inputValue()).toBe('Answer in short bullet points.');
    expect(await dialog.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
    await dialog.getByRole('button', { name: 'Load latest settings' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Load latest settings' }).click();
    await expect.poll(() => role.inputValue()).toContain('Always name the owner of each follow-up.');
    const puts = (await botLog()).filter((entry) => entry.method === 'PUT');
    expect(puts.map((entry) => entry.body)).toEqual([{ bot_uuid: expect.any(String), version: 1, role: 'Answer in short bullet points.', model: '' }]);
  });

  it('refuses a role over 16,384 bytes although it fits the character limit', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'More Bot actions' }).click();
    await page.getByRole('menuitem', { name: 'Bot settings' }).click();
    const dialog = page.getByRole('dialog', { name: 'Bot settings' });
    await dialog.getByRole('textbox').fill('中'.repeat(6_000));
    await dialog.getByText('longer than 16,384 bytes').waitFor();
    expect(await dialog.getByRole('button', { name: 'Save' }).isDisabled()).toBe(true);
  });
});

describe('task list', () => {
  it('pages 120 tasks by 50 and stops offering more after a short page', async () => {
    await control('/seed', { agent: 'agt-qa', tasks: 120 });
    const page = await open('/agents/agt-qa/workspace/bot');
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    const rows = page.locator('.bot-workspace__task-row');
    await expect.poll(() => rows.count()).toBe(50);
    await page.getByRole('button', { name: 'Load more' }).click();
    await expect.poll(() => rows.count()).toBe(100);
    await page.getByRole('button', { name: 'Load more' }).click();
    await expect.poll(() => rows.count()).toBe(120);
    expect(await page.getByRole('button', { name: 'Load more' }).count()).toBe(0);
  });
});

describe('a replaced bot', () => {
  it('stops showing the old bot\'s tasks and offers to open the new one', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    await page.locator('.bot-workspace__task-row').first().waitFor();
    await control('/seed', { agent: 'agt-release', tasks: 3 });
    await page.getByText('This Agent has a new Bot; refresh to open it').first().waitFor({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Refresh' }).click();
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    await expect.poll(() => page.locator('.bot-workspace__task-row').count(), { timeout: 10_000 }).toBe(3);
  });
});

describe('capability', () => {
  it('keeps a conversation readable but unchangeable when the agent does not handle bots yet', async () => {
    await control('/capability', { agent: 'agt-release', value: 'v2' });
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByText('This Agent cannot handle Bot conversations yet').waitFor();
    await page.getByText('Draft the release notes for v2.14').first().waitFor();
    expect(await page.locator('textarea[disabled], [contenteditable="false"]').count()).toBeGreaterThan(0);
  });
});

describe('looks', () => {
  it.each(['light', 'dark'] as const)('draws the conversation and task list in the %s theme', async (colorScheme) => {
    for (const locale of ['en-US', 'zh-CN']) {
      const page = await open('/agents/agt-release/workspace/bot', { colorScheme, locale });
      await page.locator('.bot-workspace__header-actions button').first().click();
      await page.locator('.bot-workspace__task-row').first().waitFor();
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `bot-workspace-${colorScheme}-${locale}.png`) });
      // Narrower screens get the inspector as a dialog over the conversation.
      await page.setViewportSize({ width: 1100, height: 800 });
      await page.getByRole('dialog', { name: locale === 'en-US' ? 'Tasks' : '任务' }).waitFor();
      await page.screenshot({ path: path.join(TEST_RESULTS_DIR, `bot-workspace-narrow-${colorScheme}-${locale}.png`) });
      await browser?.close();
      browser = undefined;
    }
  });
});

describe('identities in the shared conversation', () => {
  const answer = (page: Page) => page.locator('.message-list__item', { has: page.locator('.message-list__author', { hasText: 'Release Steward Bot' }) }).first();
  const question = (page: Page) => page.locator('.message-list__item', { has: page.locator('.message-list__author', { hasText: 'Loopback User' }) }).first();

  it('draws the bot\'s answers under its name and own image, and a member by initials', async () => {
    const image = `${backend.url}/__test/bot/avatar.png`;
    await control('/icon', { agent: 'agt-release', icon_config: { type: 'custom', custom: { icon_url: image } } });
    const page = await open('/agents/agt-release/workspace/bot');
    const avatar = answer(page).locator('.message-list__header .message-list__avatar');
    await expect.poll(() => avatar.getAttribute('data-avatar'), { timeout: 20_000 }).toBe('image');
    const img = avatar.locator('img');
    expect(await img.getAttribute('src')).toBe(image);
    await expect.poll(() => img.evaluate((element: HTMLImageElement) => element.naturalWidth)).toBe(2);
    expect(await question(page).locator('.message-list__avatar').innerText()).toBe('LU');
  });

  it.each([
    { name: 'an image that does not load shows the bot\'s initials', icon: { type: 'custom', custom: { icon_url: '/__test/bot/missing.png' } }, face: 'initials' },
    { name: 'a preset draws its glyph', icon: { type: 'preset', preset: { icon: 'agent-3' } }, face: 'preset' },
    { name: 'a script address draws no image', icon: { type: 'custom', custom: { icon_url: 'javascript:alert(1)' } }, face: 'initials' },
  ])('$name', async ({ icon, face }) => {
    await control('/icon', { agent: 'agt-release', icon_config: icon });
    const page = await open('/agents/agt-release/workspace/bot');
    const avatar = answer(page).locator('.message-list__avatar');
    await expect.poll(() => avatar.getAttribute('data-avatar'), { timeout: 20_000 }).toBe(face);
    if (face === 'initials') expect(await avatar.innerText()).toBe('RS');
    expect(await page.locator('.message-list__avatar img[src^="javascript"]').count()).toBe(0);
  });
});

describe('the agent reconnecting', () => {
  const statusChecks = async () =>
    ((await (await fetch(`${backend.url}/__test/requests`)).json()) as Array<{ path: string }>).filter((entry) => entry.path === '/api/v1/agents/statuses').length;
  const record = (status: string) => ({
    name: 'Release Steward Bot',
    source_type: 'bot_main',
    participant_ids: ['agent:agt-release', 'user:acc-loopback-1'],
    participant_info: [{ participant_id: 'agent:agt-release', kind: 'agent', name: 'Release Steward', status }],
  });
  const putRecord = (status: string) => fetch(`${backend.url}/__test/sessions/bot-main-agt-release/record`, { method: 'PUT', body: JSON.stringify(record(status)) });

  it('asks the workspace to check the agent again and holds the composer until the conversation lists it available', async () => {
    const page = await open('/agents/agt-release/workspace/bot');
    await page.getByText('I started two tasks').waitFor({ timeout: 20_000 });
    await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
    const before = await statusChecks();
    await putRecord('offline');
    const occurred = new Date().toISOString();
    await fetch(`${backend.url}/__test/sessions/bot-main-agt-release/events`, {
      method: 'POST',
      body: JSON.stringify({
        events: [
          {
            type: 'agent_connection_ready',
            payload: {
              event_type: 'agent_connection_ready',
              event_uuid: `ready-${Date.now()}`,
              sender_id: 'agent:agt-release',
              metadata: { schema_version: 'agent-connection@1', data: { agent_uuid: 'agt-release', connection_id: 'conn-2', occurred_at: occurred } },
            },
          },
        ],
      }),
    });
    await page.locator('.composer__reason', { hasText: 'Agent connected. Checking availability' }).waitFor({ timeout: 20_000 });
    await expect.poll(statusChecks, { timeout: 10_000 }).toBeGreaterThan(before);
    await putRecord('online');
    await page.locator('.composer__reason').waitFor({ state: 'detached', timeout: 25_000 });
  });
});

describe('task receipts under a filter', () => {
  it('stay as deep as the task list was opened after switching the filter', async () => {
    await control('/seed', { agent: 'agt-qa', tasks: 120, conversation: true });
    const page = await open('/agents/agt-qa/workspace/bot');
    // The conversation opens at its newest answers, whose tasks are on the last page of the list.
    await page.locator('.message-list__item', { hasText: 'Started task 120.' }).first().waitFor({ timeout: 20_000 });
    const receipts = page.locator('.bot-workspace__receipt');
    expect(await receipts.count()).toBe(0);
    await page.getByRole('button', { name: 'Tasks', exact: true }).click();
    await page.getByRole('button', { name: 'Load more' }).click();
    await page.getByRole('button', { name: 'Load more' }).click();
    await expect.poll(() => page.locator('.bot-workspace__task-row').count()).toBe(120);
    await expect.poll(() => receipts.filter({ hasText: 'Task 120' }).count()).toBe(1);
    const shown = await receipts.count();
    await page.getByRole('complementary', { name: 'Tasks' }).getByRole('tab', { name: 'Delivered' }).click();
    await expect.poll(() => page.locator('.bot-workspace__task-row').count()).toBe(50);
    // Two reloads later the receipts still reach the last page of every task.
    await page.waitForTimeout(11_000);
    expect(await receipts.count()).toBe(shown);
    expect(await receipts.filter({ hasText: 'Task 120' }).count()).toBe(1);
  });
});

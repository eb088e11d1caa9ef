// The agent workspace's task list, end to end: the built UI in Chromium against the loopback
// backend's task sessions, with live session events from the user event stream.
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { DIST_DIR, TEST_RESULTS_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from './harness';

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser | undefined;

const WORKSPACE = '/agents/agt-release/workspace';
const FIRST = 'task-agt-release-active-1';
const SECOND = 'task-agt-release-active-2';

async function requests(pathname: string, method = 'GET'): Promise<Array<{ method: string; path: string; query: string }>> {
  const all = (await (await fetch(`${backend.url}/__test/requests`)).json()) as Array<{ method: string; path: string; query: string }>;
  return all.filter((request) => request.path === pathname && request.method === method);
}

async function sendEvents(events: unknown[]): Promise<void> {
  await fetch(`${backend.url}/__test/me-stream/events`, { method: 'POST', body: JSON.stringify({ events }) });
}

async function open(target: string, colorScheme: 'light' | 'dark' = 'light', clock = false): Promise<Page> {
  browser = await startBrowser({ locale: 'en-US', colorScheme });
  const page = await browser.newPage();
  if (clock) await page.clock.install();
  await page.goto(`${ui.url}/agents`);
  await page.locator('#agents-page-title').waitFor({ state: 'attached' });
  await page.goto(`${ui.url}${target}`);
  return page;
}

const activePanel = (page: Page) => page.locator('#agent-workspace-page-active-tasks');
const sessionOf = (page: Page) => new URL(page.url()).searchParams.get('session_uuid');

beforeAll(async () => {
  backend = await startBackend();
  ui = await serveWebUi({ distDir: DIST_DIR });
  await mkdir(TEST_RESULTS_DIR, { recursive: true });
});
afterAll(async () => {
  await ui?.close();
  await backend?.close();
});
function configure(extra: Record<string, string> = {}): void {
  ui.setRuntimeConfig({
    VITE_APP_SHELL: 'web',
    VITE_API_BASE_URL: backend.url,
    VITE_DEFAULT_LOCALE: 'en-US',
    VITE_DEFAULT_SOURCE_URL: `${backend.url}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: `${ui.url}/agents` })}`,
    VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
    ...extra,
  });
}

beforeEach(async () => {
  configure();
  await fetch(`${backend.url}/__test/auth/account`, { method: 'POST', body: '{}' });
  await fetch(`${backend.url}/__test/agents`, { method: 'DELETE' });
  await fetch(`${backend.url}/__test/agent-tasks`, { method: 'DELETE' });
  await fetch(`${backend.url}/__test/me-stream`, { method: 'DELETE' });
  await fetch(`${backend.url}/__test/requests`, { method: 'DELETE' });
});
afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

describe('agent task list', () => {
  it('lists the tasks past a page of bot sessions, opens the newest by itself and pages on when scrolled', async () => {
    const page = await open(WORKSPACE);
    const rows = activePanel(page).locator('.agent-workspace-page__task-item');
    await vi.waitFor(async () => expect(await rows.count()).toBe(20), { timeout: 10_000 });
    await vi.waitFor(async () => expect(await requests('/api/v1/sessions/summary', 'POST')).toHaveLength(2));
    await vi.waitFor(() => expect(sessionOf(page)).toBe(FIRST));
    expect(new URL(page.url()).searchParams.get('entry')).toBe('session-list');
    expect(await page.getByText('Bot task 1').count()).toBe(0);
    // The first page held bot sessions only: the list read page 2 (and page 3 for the rest).
    const active = (await requests('/api/v1/sessions')).map((request) => new URLSearchParams(request.query)).filter((query) => query.get('status') === 'active');
    expect(active.map((query) => query.get('page'))).toEqual(['1', '2']);
    await expect.poll(() => rows.first().getAttribute('aria-current')).toBe('page');

    await activePanel(page).evaluate((panel) => panel.scrollTo({ top: panel.scrollHeight }));
    await vi.waitFor(async () => expect(await rows.count()).toBe(26), { timeout: 10_000 });

    await page.getByRole('tab', { name: 'Completed' }).click();
    const completed = page.locator('#agent-workspace-page-completed-tasks .agent-workspace-page__task-item');
    await vi.waitFor(async () => expect(await completed.count()).toBe(6));
    expect(await activePanel(page).isHidden()).toBe(true);
  });

  it('opens a task from its row and shares it through the row menu', async () => {
    const page = await open(WORKSPACE);
    await vi.waitFor(() => expect(sessionOf(page)).toBe(FIRST), { timeout: 10_000 });
    const second = activePanel(page).locator(`a[href$="session_uuid=${SECOND}"]`);
    const title = (await second.innerText()).trim();
    await second.click();
    await vi.waitFor(() => expect(sessionOf(page)).toBe(SECOND));
    // The address changes a moment before the list draws the row as the open one.
    await expect.poll(() => second.getAttribute('aria-current')).toBe('page');

    await page.getByRole('button', { name: `Open task actions for ${title}`, exact: true }).click();
    await page.getByRole('menuitem', { name: 'Share' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Create link' }).click();
    const link = dialog.locator('.session-share-modal__link');
    await link.waitFor();
    expect(await link.innerText()).toContain('/share/');
    expect(await requests(`/api/v1/sessions/${SECOND}/shares`, 'POST')).toHaveLength(1);
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'agent-tasks-share.png') });
  });

  it('offers no actions on a colleague’s task', async () => {
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`);
    const colleague = activePanel(page).locator('.agent-task-list__row', { has: page.locator('a[href$="session_uuid=task-agt-release-active-5"]') });
    await colleague.waitFor({ timeout: 10_000 });
    expect(await colleague.getByRole('button').count()).toBe(0);
  });

  it('deleting the open task opens its neighbour; deleting the last open one opens none', async () => {
    await fetch(`${backend.url}/__test/agent-tasks/sessions`, {
      method: 'POST',
      body: JSON.stringify({ sessions: [{ session_uuid: 'lone', name: 'Lone task', participant_ids: ['user:user-loopback-1', 'agent:agt-billing'], created_by: 'user:user-loopback-1' }] }),
    });
    const page = await open(WORKSPACE);
    await vi.waitFor(() => expect(sessionOf(page)).toBe(FIRST), { timeout: 10_000 });
    const firstTitle = (await activePanel(page).locator(`a[href$="session_uuid=${FIRST}"]`).innerText()).trim();
    await page.getByRole('button', { name: `Open task actions for ${firstTitle}`, exact: true }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText(`Deleting "${firstTitle}" will immediately stop its execution`).waitFor();
    await dialog.getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Task deleted').first().waitFor();
    await vi.waitFor(() => expect(sessionOf(page)).toBe(SECOND));
    expect(await activePanel(page).locator(`a[href$="session_uuid=${FIRST}"]`).count()).toBe(0);

    // An agent with one task: after deleting it the chat shows no session and nothing opens by itself.
    await page.goto(`${ui.url}/agents/agt-billing/workspace?session_uuid=lone`);
    await page.getByRole('button', { name: 'Open task actions for Lone task' }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
    await vi.waitFor(() => expect(new URL(page.url()).searchParams.has('session_uuid')).toBe(false));
    await page.waitForTimeout(300);
    expect(new URL(page.url()).searchParams.has('session_uuid')).toBe(false);
  });

  it('a failed deletion keeps the task and the dialog; a failed first page shows the error', async () => {
    await fetch(`${backend.url}/__test/agent-tasks/faults`, { method: 'POST', body: JSON.stringify({ method: 'DELETE', path: `^/api/v1/sessions/${SECOND}$`, status: 500 }) });
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`);
    const secondTitle = (await activePanel(page).locator(`a[href$="session_uuid=${SECOND}"]`).innerText({ timeout: 10_000 })).trim();
    await page.getByRole('button', { name: `Open task actions for ${secondTitle}`, exact: true }).click();
    await page.getByRole('menuitem', { name: 'Delete' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Delete' }).click();
    await page.getByText('Unable to delete the task. Try again').first().waitFor();
    expect(await page.getByRole('alertdialog').isVisible()).toBe(true);
    expect(await activePanel(page).locator(`a[href$="session_uuid=${SECOND}"]`).count()).toBe(1);

    await fetch(`${backend.url}/__test/agent-tasks/faults`, { method: 'POST', body: JSON.stringify({ method: 'GET', path: '^/api/v1/sessions$', status: 500, times: 2 }) });
    await page.goto(`${ui.url}/agents/agt-triage/workspace`);
    await activePanel(page).getByText('Unable to load tasks').waitFor({ timeout: 10_000 });
  });

  it('a title event older than the shown title is ignored; a newer one replaces it', async () => {
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`, 'dark');
    const row = activePanel(page).locator(`a[href$="session_uuid=${SECOND}"]`);
    await row.waitFor({ timeout: 10_000 });
    await vi.waitFor(async () => expect(((await (await fetch(`${backend.url}/__test/me-stream`)).json()) as { open: number }).open).toBeGreaterThan(0));
    const { record } = (await (await fetch(`${backend.url}/__test/agent-tasks/sessions/${SECOND}`)).json()) as { record: { updated_at: string } };
    const shown = Date.parse(record.updated_at);
    await sendEvents([{ type: 'session_updated', payload: { session_uuid: SECOND, name: 'Stale title', updated_at: new Date(shown - 60_000).toISOString() } }]);
    await sendEvents([{ type: 'session_updated', payload: { session_uuid: SECOND, name: 'Untimed title' } }]);
    await page.waitForTimeout(300);
    expect(await row.innerText()).not.toMatch(/Stale title|Untimed title/);
    await sendEvents([{ type: 'session_updated', payload: { session_uuid: SECOND, name: 'Fresh title', updated_at: new Date(shown + 60_000).toISOString() } }]);
    await vi.waitFor(async () => expect(await row.innerText()).toContain('Fresh title'));
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'agent-tasks-dark.png') });
  });

  it.each([
    ['on', 'true', true],
    ['off', 'false', false],
  ])('with task summaries %s, an unread event marks the row only when on; opening the task clears the mark', async (_name, setting, marked) => {
    configure({ VITE_TASK_SESSION_SUMMARY_ENABLED: setting });
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`);
    const third = 'task-agt-release-active-3';
    const link = activePanel(page).locator(`a[href$="session_uuid=${third}"]`);
    await link.waitFor({ timeout: 10_000 });
    await vi.waitFor(async () => expect(((await (await fetch(`${backend.url}/__test/me-stream`)).json()) as { open: number }).open).toBeGreaterThan(0));
    expect(await link.getByRole('img', { name: 'New messages' }).count()).toBe(0);
    await sendEvents([{ type: 'session_unread_changed', payload: { session_uuid: third, unread_count: 1, mentioned_me: false } }]);
    await page.waitForTimeout(300);
    expect(await link.getByRole('img', { name: 'New messages' }).count()).toBe(marked ? 1 : 0);
    await link.click();
    await vi.waitFor(() => expect(sessionOf(page)).toBe(third));
    expect(await link.getByRole('img', { name: 'New messages' }).count()).toBe(0);
  });

  it('works from the keyboard: focus previews a row, Escape hides it, Enter opens it; texts in Chinese', async () => {
    configure({ VITE_DEFAULT_LOCALE: 'zh-CN' });
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`);
    await page.getByRole('heading', { name: '我的任务' }).waitFor({ timeout: 10_000 });
    const second = activePanel(page).locator(`a[href$="session_uuid=${SECOND}"]`);
    await second.focus();
    const preview = page.locator('#agent-workspace-task-preview');
    await preview.waitFor();
    expect(await second.getAttribute('aria-describedby')).toBe('agent-workspace-task-preview');
    expect(await preview.innerText()).toMatch(/\d{1,2}\/\d{1,2} \d{2}:\d{2}/);
    await page.keyboard.press('Escape');
    await preview.waitFor({ state: 'detached' });
    await page.keyboard.press('Enter');
    await vi.waitFor(() => expect(sessionOf(page)).toBe(SECOND));
    // The opened task's composer takes the focus; the row's actions follow the row in the tab order.
    await vi.waitFor(async () => expect(await page.evaluate(() => document.activeElement?.getAttribute('role'))).toBe('combobox'));
    await second.focus();
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toMatch(/^打开任务“.+”的操作$/);
    await page.getByRole('tab', { name: '已完成' }).click();
    await page.locator('#agent-workspace-page-completed-tasks .agent-workspace-page__task-item').first().waitFor();
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'agent-tasks-zh.png') });
  });

  it('a running reply marks its row; the refresh 12 s later, then every 15 s, clears the mark once the run ends', async () => {
    const run = { reply_run_id: 'run-live', request_message_uuid: 'q', target_agent_uuid: 'agt-release', status: 'running', revision: 1, queued_at: new Date().toISOString() };
    await fetch(`${backend.url}/__test/agent-tasks/sessions/${SECOND}`, { method: 'PATCH', body: JSON.stringify({ summary: { reply_runs: [run] } }) });
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`, 'light', true);
    const link = activePanel(page).locator(`a[href$="session_uuid=${SECOND}"]`);
    await link.getByRole('img', { name: 'Reply in progress' }).waitFor({ timeout: 10_000 });
    // A refresh reads every loaded page again, starting at page 1: page-1 reads count the rounds.
    const refreshes = async () =>
      (await requests('/api/v1/sessions')).map((request) => new URLSearchParams(request.query)).filter((query) => query.get('status') === 'active' && query.get('page') === '1').length;
    const before = await refreshes();
    await fetch(`${backend.url}/__test/agent-tasks/sessions/${SECOND}`, { method: 'PATCH', body: JSON.stringify({ summary: { reply_runs: [{ ...run, status: 'completed', revision: 2 }] } }) });
    await page.clock.runFor(11_000);
    await page.waitForTimeout(200);
    expect(await refreshes()).toBe(before);
    await page.clock.runFor(1_000);
    await expect.poll(refreshes).toBe(before + 1);
    await vi.waitFor(async () => expect(await link.getByRole('img', { name: 'Reply in progress' }).count()).toBe(0));
    // The sample task the service is still naming keeps the refresh going, every 15 s.
    await page.clock.runFor(14_000);
    await page.waitForTimeout(200);
    expect(await refreshes()).toBe(before + 1);
    await page.clock.runFor(1_000);
    await expect.poll(refreshes).toBe(before + 2);
  });

  it('"Edit" opens a task that is not open', async () => {
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`);
    const second = activePanel(page).locator(`a[href$="session_uuid=${SECOND}"]`);
    const title = (await second.innerText({ timeout: 10_000 })).trim();
    await page.getByRole('button', { name: `Open task actions for ${title}`, exact: true }).click();
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    await vi.waitFor(() => expect(sessionOf(page)).toBe(SECOND));
  });
});

describe('the task list and the chat of its tasks', () => {
  const rowOf = (page: Page, session: string) => activePanel(page).locator(`a[href$="session_uuid=${session}"]`);

  it('"New Task" opens a draft whose first message creates the task on top of the list and opens it; its reply runs, then settles', async () => {
    const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`, 'dark');
    await rowOf(page, FIRST).waitFor({ timeout: 10_000 });
    await page.getByRole('link', { name: 'New Task' }).click();
    await page.getByRole('heading', { name: 'What can I do for you?' }).waitFor({ timeout: 10_000 });
    await page.screenshot({ path: path.join(TEST_RESULTS_DIR, 'agent-tasks-draft-dark.png') });
    expect(new URL(page.url()).searchParams.get('entry')).toBe('new-task');
    expect(sessionOf(page)).toBeNull();
    const input = page.getByRole('combobox', { name: /Describe/ });
    await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
    // The first message reaches the service a little late, so the new session's answer can be scripted first.
    await fetch(`${backend.url}/__test/agent-tasks/faults`, { method: 'POST', body: JSON.stringify({ method: 'POST', path: '^/api/v1/sessions/ses-[^/]+/messages$', delayMs: 1_500 }) });
    const answer = 'Two blockers remain: the migration and the changelog.';
    await input.fill('Collect the release blockers');
    await page.waitForTimeout(60);
    await input.press('Enter');

    await vi.waitFor(() => expect(sessionOf(page)).toMatch(/^ses-/), { timeout: 10_000 });
    const created = sessionOf(page) ?? '';
    await fetch(`${backend.url}/__test/sessions/${created}/config`, {
      method: 'PUT',
      body: JSON.stringify({ auto_answer: { text: answer, sender_id: 'agent:agt-release', chunk_size: 6, batch: 1, interval_ms: 300 } }),
    });
    // One session for the draft, on top of the list, open, with its reply awaited.
    expect(await requests('/api/v1/sessions', 'POST')).toHaveLength(1);
    const row = rowOf(page, created);
    await vi.waitFor(async () => expect(await activePanel(page).locator('.agent-workspace-page__task-item').first().getAttribute('href')).toContain(created));
    expect(await row.getAttribute('aria-current')).toBe('page');
    expect((await row.innerText()).trim()).toContain('New Task');
    await row.getByRole('img', { name: 'Reply in progress' }).waitFor({ timeout: 10_000 });
    await page.getByText(answer).waitFor({ timeout: 20_000 });
    await vi.waitFor(async () => expect(await row.getByRole('img', { name: 'Reply in progress' }).count()).toBe(0), { timeout: 10_000 });
    expect(await requests('/api/v1/sessions', 'POST')).toHaveLength(1);
  }, 60_000);

  it('a task that cannot be created says so once and keeps the draft to send again', async () => {
    await fetch(`${backend.url}/__test/agent-tasks/faults`, { method: 'POST', body: JSON.stringify({ method: 'POST', path: '^/api/v1/sessions$', status: 500 }) });
    const page = await open(`${WORKSPACE}?entry=new-task`);
    await page.getByRole('heading', { name: 'What can I do for you?' }).waitFor({ timeout: 10_000 });
    const input = page.getByRole('combobox', { name: /Describe/ });
    await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
    await input.fill('Collect the release blockers');
    await page.waitForTimeout(60);
    await input.press('Enter');
    await page.getByText('Task creation failed. Check the API configuration and try again').first().waitFor({ timeout: 10_000 });
    expect(await page.getByText('Failed', { exact: true }).count()).toBe(0);
    expect(sessionOf(page)).toBeNull();
    await page.getByRole('heading', { name: 'What can I do for you?' }).waitFor();
    expect(await input.inputValue()).toBe('Collect the release blockers');
    // Sent again, the draft becomes a task.
    await input.press('Enter');
    await vi.waitFor(() => expect(sessionOf(page)).toMatch(/^ses-/), { timeout: 10_000 });
    expect(await requests('/api/v1/sessions', 'POST')).toHaveLength(2);
  }, 60_000);

  it('completing the open task moves its row to "Completed" while the service still says "closing"', async () => {
    const page = await open(`${WORKSPACE}?session_uuid=${SECOND}`);
    const row = rowOf(page, SECOND);
    const title = (await row.innerText({ timeout: 10_000 })).trim();
    await page.locator('.chat-playground-page').getByRole('heading', { name: title }).waitFor({ timeout: 20_000 });
    await page.getByRole('button', { name: 'Complete task' }).click();
    await page.getByRole('button', { name: 'Complete and generate report' }).click();
    await page.getByRole('button', { name: 'Completing...' }).first().waitFor();
    await vi.waitFor(async () => expect(await row.count()).toBe(0), { timeout: 10_000 });
    await page.getByRole('tab', { name: 'Completed' }).click();
    const completed = page.locator(`#agent-workspace-page-completed-tasks a[href$="session_uuid=${SECOND}"]`);
    await completed.waitFor();
    expect(await page.locator('#agent-workspace-page-completed-tasks .agent-workspace-page__task-item').first().getAttribute('href')).toContain(SECOND);
  }, 60_000);

  it('"Edit" on the open task opens the header\'s dialog, and the rename shows in its row', async () => {
    const page = await open(`${WORKSPACE}?session_uuid=${SECOND}`);
    const row = rowOf(page, SECOND);
    const title = (await row.innerText({ timeout: 10_000 })).trim();
    await page.locator('.chat-playground-page').getByRole('heading', { name: title }).waitFor({ timeout: 20_000 });
    await page.getByRole('button', { name: `Open task actions for ${title}`, exact: true }).click();
    await page.getByRole('menuitem', { name: 'Edit' }).click();
    const name = page.getByLabel('Task name');
    await name.waitFor({ timeout: 10_000 });
    await name.fill('Ship the 2.14 notes');
    await page.getByRole('button', { name: 'Save' }).click();
    await vi.waitFor(async () => expect((await row.innerText()).trim()).toContain('Ship the 2.14 notes'), { timeout: 10_000 });
    expect(await name.count()).toBe(0);
    // From the header's own button, once more: the list follows again.
    await page.getByRole('button', { name: 'Edit task' }).click();
    await page.getByLabel('Task name').fill('Ship the 2.14 notes today');
    await page.getByRole('button', { name: 'Save' }).click();
    await vi.waitFor(async () => expect((await row.innerText()).trim()).toContain('Ship the 2.14 notes today'), { timeout: 10_000 });
  }, 60_000);
});

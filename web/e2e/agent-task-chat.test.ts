// The chat of an agent's task reading what its task list knows: the draft handed to the session
// created for it, the reply runs of a task, its title, and the composer focus on opening.
import type { Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';

import { DIST_DIR, serveWebUi, startBackend, startBrowser, type StartedBackend, type StartedBrowser, type WebUiServer } from './harness';

let backend: StartedBackend;
let ui: WebUiServer;
let browser: StartedBrowser | undefined;

const WORKSPACE = '/agents/agt-release/workspace';
const FIRST = 'task-agt-release-active-1';
const SECOND = 'task-agt-release-active-2';

const control = async (method: string, pathname: string, body?: unknown) => (await fetch(`${backend.url}${pathname}`, { method, ...(body !== undefined ? { body: JSON.stringify(body) } : {}) })).json() as Promise<unknown>;
const requests = async (pathname: string, method: string) =>
  ((await control('GET', '/__test/requests')) as Array<{ method: string; path: string }>).filter((request) => request.path === pathname && request.method === method);
const sessionOf = (page: Page) => new URL(page.url()).searchParams.get('session_uuid');
const rowOf = (page: Page, session: string) => page.locator('#agent-workspace-page-active-tasks').locator(`a[href$="session_uuid=${session}"]`);
const composer = (page: Page) => page.getByRole('combobox', { name: /Describe/ });

async function open(target: string): Promise<Page> {
  browser = await startBrowser({ locale: 'en-US' });
  const page = await browser.newPage();
  await page.goto(`${ui.url}/agents`);
  await page.locator('#agents-page-title').waitFor({ state: 'attached' });
  await page.goto(`${ui.url}${target}`);
  return page;
}

beforeAll(async () => {
  backend = await startBackend();
  ui = await serveWebUi({ distDir: DIST_DIR });
  ui.setRuntimeConfig({
    VITE_APP_SHELL: 'web',
    VITE_API_BASE_URL: backend.url,
    VITE_DEFAULT_LOCALE: 'en-US',
    VITE_DEFAULT_SOURCE_URL: `${backend.url}/sso/handoff?${new URLSearchParams({ client: 'vorn', reason: 'missing_session', returnUrl: `${ui.url}/agents` })}`,
    VITE_REMOTE_CONFIG_URL: `${backend.url}/no-remote-config.json`,
  });
});
afterAll(async () => {
  await ui?.close();
  await backend?.close();
});
beforeEach(async () => {
  await control('POST', '/__test/auth/account', {});
  await control('DELETE', '/__test/agents');
  await control('DELETE', '/__test/agent-tasks');
  await control('DELETE', '/__test/me-stream');
  await control('DELETE', '/__test/requests');
});
afterEach(async () => {
  await browser?.close();
  browser = undefined;
});

it('the session created for a draft keeps the draft until its first message is through: a failed send keeps the text, the retry sends once to that session', async () => {
  const page = await open(`${WORKSPACE}?entry=new-task`);
  await page.getByRole('heading', { name: 'What can I do for you?' }).waitFor({ timeout: 10_000 });
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  await control('POST', '/__test/agent-tasks/faults', { method: 'POST', path: '^/api/v1/sessions/ses-[^/]+/messages$', status: 500, delayMs: 1_500 });
  const text = 'Collect the release blockers';
  await composer(page).fill(text);
  await page.locator('input[type="file"]').setInputFiles({ name: 'blockers.txt', mimeType: 'text/plain', buffer: Buffer.from('migration\nchangelog\n') });
  await page.locator('.composer-attachment', { hasText: 'blockers.txt' }).waitFor({ timeout: 10_000 });
  await page.waitForTimeout(60);
  await composer(page).press('Enter');
  // The session is open while the message is still on its way: the draft's message shows, the composer waits.
  await vi.waitFor(() => expect(sessionOf(page)).toMatch(/^ses-/), { timeout: 10_000 });
  const created = sessionOf(page) ?? '';
  await page.locator('.collaboration-chat-panel__log').getByText(text).waitFor({ timeout: 5_000 });
  expect(await composer(page).isDisabled()).toBe(true);
  // Refused: the text is back in the composer of the same session, nothing was sent.
  await page.getByText('Failed', { exact: true }).first().waitFor({ timeout: 10_000 });
  await vi.waitFor(async () => expect(await composer(page).inputValue()).toBe(text));
  await page.locator('.composer-attachment', { hasText: 'blockers.txt' }).waitFor({ timeout: 5_000 });
  expect(sessionOf(page)).toBe(created);
  const answer = 'Two blockers remain: the migration and the changelog.';
  await control('PUT', `/__test/sessions/${created}/config`, { auto_answer: { text: answer, sender_id: 'agent:agt-release', chunk_size: 8, batch: 1, interval_ms: 40 } });
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 10_000 });
  await composer(page).press('Enter');
  await page.getByText(answer).waitFor({ timeout: 20_000 });
  expect(await requests('/api/v1/sessions', 'POST')).toHaveLength(1);
  const log = (await control('GET', `/__test/sessions/${created}`)) as { messages: Array<{ content: string; client_request_id?: string }> };
  expect(log.messages.map((message) => [message.content, message.client_request_id])).toEqual([[text, `draft-${created}`]]);
  expect(await page.getByText(text).count()).toBe(1);
  expect(await composer(page).inputValue()).toBe('');
  expect(await page.locator('.composer-attachment').count()).toBe(0);
  // The file went up to the created session once and rode with the one message.
  const uploads = ((await control('GET', `/__test/sessions/${created}`)) as { uploads: Array<{ name: string; asset_uuid: string }> }).uploads;
  expect(uploads.map((upload) => upload.name)).toEqual(['blockers.txt']);
  expect(JSON.stringify(log.messages[0])).toContain(uploads[0]?.asset_uuid ?? 'none');
}, 60_000);

it('a task whose reply runs, as its list knows, opens with Stop', async () => {
  const run = { reply_run_id: 'run-open', request_message_uuid: 'q-open', target_agent_uuid: 'agt-release', status: 'running', revision: 1, last_event_sequence: 1, queued_at: new Date().toISOString() };
  await control('PATCH', `/__test/agent-tasks/sessions/${SECOND}`, { summary: { reply_runs: [run] } });
  const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`);
  await rowOf(page, SECOND).getByRole('img', { name: 'Reply in progress' }).waitFor({ timeout: 10_000 });
  expect(await page.locator('.composer__send[data-mode="stop"]').count()).toBe(0);
  await rowOf(page, SECOND).click();
  await vi.waitFor(() => expect(sessionOf(page)).toBe(SECOND));
  const stop = page.locator('.composer__send[data-mode="stop"]');
  await stop.waitFor({ timeout: 10_000 });
  // Its request is not known yet: Stop goes out once the stream shows the run.
  await stop.click();
  const at = new Date().toISOString();
  const streamed = { ...run, session_uuid: SECOND, workspace_uuid: 'ws-loopback', created_at: at, updated_at: at };
  await control('POST', `/__test/sessions/${SECOND}/events`, { events: [{ type: 'reply_run', payload: { event_type: 'reply_run', timestamp: at, reply_run: streamed } }] });
  await vi.waitFor(async () => expect(((await control('GET', `/__test/sessions/${SECOND}`)) as { cancels: string[] }).cancels).toEqual(['q-open']), { timeout: 10_000 });
}, 60_000);

it('opening a task gives its composer the focus, and the title its list learns shows in the chat unless older', async () => {
  const page = await open(`${WORKSPACE}?session_uuid=${FIRST}`);
  await rowOf(page, SECOND).waitFor({ timeout: 10_000 });
  await rowOf(page, SECOND).click();
  await vi.waitFor(() => expect(sessionOf(page)).toBe(SECOND));
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  await vi.waitFor(async () => expect(await page.evaluate(() => document.activeElement?.getAttribute('role'))).toBe('combobox'));
  await vi.waitFor(async () => expect(((await control('GET', '/__test/me-stream')) as { open: number }).open).toBeGreaterThan(0));
  const { record } = (await control('GET', `/__test/agent-tasks/sessions/${SECOND}`)) as { record: { updated_at: string } };
  const shown = Date.parse(record.updated_at);
  const heading = page.locator('.chat-playground-page').getByRole('heading');
  await control('POST', '/__test/me-stream/events', { events: [{ type: 'session_updated', payload: { session_uuid: SECOND, name: 'Stale title', updated_at: new Date(shown - 60_000).toISOString() } }] });
  await control('POST', '/__test/me-stream/events', { events: [{ type: 'session_updated', payload: { session_uuid: SECOND, name: 'Fresh title', updated_at: new Date(shown + 60_000).toISOString() } }] });
  await vi.waitFor(async () => expect(await heading.first().innerText()).toContain('Fresh title'));
  expect(await page.getByText('Stale title').count()).toBe(0);
}, 60_000);

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';

let chat: ChatHarness;
const control = (method: string, path: string, body?: unknown) => chat.control(method, path, body);

const AGENT = 'a-ops';

async function prepareSession(session: string, autoAnswer: Record<string, unknown> | null, extra: Record<string, unknown> = {}, record: Record<string, unknown> = {}): Promise<void> {
  await control('PUT', `/__test/sessions/${session}/record`, {
    ...record,
    name: 'Disk pressure on db-2',
    participants: [{ participant_id: `agent:${AGENT}` }],
    participant_info: [{ participant_id: `agent:${AGENT}`, kind: 'agent', name: 'Ops Agent', status: 'online' }],
  });
  await control('PUT', `/__test/sessions/${session}/config`, { auto_answer: autoAnswer, ...extra });
}

async function open(session: string): Promise<Page> {
  const page = await chat.browser.newPage();
  await page.goto(`${chat.ui.url}/agents`);
  await page.getByRole('heading', { level: 1, name: 'Agents' }).waitFor({ timeout: 20_000 });
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (line) => line.type() === 'error' && errors.push(line.text()));
  await page.goto(`${chat.ui.url}/playground/chat?session_uuid=${session}`);
  await page.getByRole('heading', { level: 1, name: 'Disk pressure on db-2' }).waitFor({ timeout: 20_000 }).catch(async (error: unknown) => {
    console.log('DEBUG', errors.join('\n'), (await page.locator('body').innerText()).slice(0, 500));
    throw error;
  });
  // Ready once nothing holds the composer back.
  await page.waitForFunction(() => !document.querySelector('.composer__reason'), null, { timeout: 20_000 });
  return page;
}

const input = (page: Page) => page.getByRole('combobox', { name: /Describe your task/ });

/** Types the text, then sends with Enter once the typing guard has passed. */
async function send(page: Page, text: string): Promise<void> {
  await input(page).fill(text);
  await page.waitForTimeout(60);
  await input(page).press('Enter');
}
const sessionLog = async (session: string) => (await control('GET', `/__test/sessions/${session}`)) as { messages: Array<{ content: string; metadata: Record<string, unknown> }>; cancels: string[] };

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

describe('one chat turn', () => {
  it('sends with Enter, breaks the line with Shift+Enter, and streams the answer in once', async () => {
    const answer = 'The disk holds 40 GB of rotated logs. Compress them and the alert clears.';
    await prepareSession('turn-1', { text: answer, thinking: 'Looking at the disk usage first.', sender_id: `agent:${AGENT}`, chunk_size: 6, batch: 1, interval_ms: 30 });
    const page = await open('turn-1');
    await input(page).click();
    await page.keyboard.type('Why is db-2 full?');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('And what now?');
    await page.waitForTimeout(50);
    await page.keyboard.press('Enter');
    await page.getByText(answer).waitFor({ timeout: 20_000 });
    await page.waitForTimeout(500);
    const messages = (await sessionLog('turn-1')).messages;
    expect(messages).toHaveLength(1);
    expect(messages[0]?.content).toBe('Why is db-2 full?\nAnd what now?');
    expect(await input(page).inputValue()).toBe('');
    // The question shows once and the answer once, whatever the stream and the round both saw.
    expect(await page.getByText('Why is db-2 full?').count()).toBe(1);
    expect(await page.getByText(answer).count()).toBe(1);
    await page.close();
  }, 60_000);

  it('draws a long answer and its thinking as they stream, then the whole answer once', async () => {
    const sentences = Array.from({ length: 120 }, (_, index) => `Step ${index} of the cleanup frees some space.`);
    const answer = sentences.join(' ');
    const thinking = 'Checking which volumes on db-2 grow fastest before touching anything.';
    await prepareSession('turn-live', { text: answer, thinking, sender_id: `agent:${AGENT}`, chunk_size: 40, batch: 1, interval_ms: 60 });
    const page = await open('turn-live');
    await send(page, 'How do we clean db-2?');
    const stop = page.locator('.composer__send[data-mode="stop"]');
    await page.getByText(sentences[3] as string, { exact: false }).first().waitFor({ timeout: 10_000 });
    // Still streaming: the question runs and the end of the answer has not arrived yet.
    expect(await stop.count()).toBe(1);
    expect(await page.getByText(sentences.at(-1) as string, { exact: false }).count()).toBe(0);
    // The thinking folds once the answer text starts; opened, it reads in full while the answer goes on.
    await page.locator('.collaboration-chat-panel__thinking-toggle').first().click();
    await page.getByText(thinking).first().waitFor({ timeout: 5_000 });
    expect(await stop.count()).toBe(1);
    await page.getByText(answer).waitFor({ timeout: 30_000 });
    await page.locator('.composer__send[data-mode="stop"]').waitFor({ state: 'detached', timeout: 10_000 });
    await page.waitForTimeout(500);
    expect(await page.getByText(answer).count()).toBe(1);
    expect(await page.getByText(sentences[3] as string, { exact: false }).count()).toBe(1);
    await page.close();
  }, 60_000);

  it('queues a message sent while the answer streams and starts it by itself', async () => {
    await prepareSession('turn-queue', { text: 'x'.repeat(120), sender_id: `agent:${AGENT}`, chunk_size: 4, batch: 1, interval_ms: 40 });
    const page = await open('turn-queue');
    await send(page, 'first question');
    await page.locator('.composer__send[data-mode="stop"]').waitFor({ timeout: 10_000 });
    await send(page, 'second question');
    await page.getByText('1 queued').waitFor({ timeout: 10_000 });
    await page.getByText('1 queued').waitFor({ state: 'detached', timeout: 30_000 });
    await expect.poll(async () => (await sessionLog('turn-queue')).messages.map((message) => message.content), { timeout: 20_000 }).toEqual(['first question', 'second question']);
    await page.close();
  }, 90_000);

  it('Stop pressed before the send is answered sends one cancel for the request', async () => {
    await prepareSession('turn-stop', { text: 'y'.repeat(200), sender_id: `agent:${AGENT}`, chunk_size: 4, batch: 1, interval_ms: 50 }, { send_delay_ms: 600 });
    const page = await open('turn-stop');
    await send(page, 'stop me');
    const stop = page.locator('.composer__send[data-mode="stop"]');
    await stop.waitFor({ timeout: 5_000 });
    await stop.click();
    await stop.click({ timeout: 2_000 }).catch(() => undefined);
    await expect.poll(async () => (await sessionLog('turn-stop')).cancels.length, { timeout: 10_000 }).toBe(1);
    await page.locator('.composer__send[data-mode="send"]').waitFor({ timeout: 10_000 });
    await page.waitForTimeout(500);
    expect((await sessionLog('turn-stop')).cancels).toHaveLength(1);
    await page.close();
  }, 60_000);

  it('Stop while the answer streams keeps the text streamed so far, marked as stopped', async () => {
    const sentences = Array.from({ length: 80 }, (_, index) => `Part ${index} of the report lists one volume.`);
    await prepareSession('turn-stop-live', { text: sentences.join(' '), sender_id: `agent:${AGENT}`, chunk_size: 30, batch: 1, interval_ms: 80 });
    const page = await open('turn-stop-live');
    await send(page, 'list the volumes');
    await page.getByText(sentences[2] as string, { exact: false }).first().waitFor({ timeout: 10_000 });
    await page.locator('.composer__send[data-mode="stop"]').click();
    await expect.poll(async () => (await sessionLog('turn-stop-live')).cancels.length, { timeout: 10_000 }).toBe(1);
    await page.locator('.composer__send[data-mode="send"]').waitFor({ timeout: 10_000 });
    await page.waitForTimeout(1_000);
    const body = await page.locator('main').innerText();
    expect(body).toContain(sentences[2]);
    expect(body).not.toContain(sentences.at(-1));
    expect(body).not.toContain('was interrupted');
    expect(body).toMatch(/Stopped|cancelled/);
    // Read back from the session's history, the stopped answer is the same.
    await page.reload();
    await page.getByText(sentences[2] as string, { exact: false }).first().waitFor({ timeout: 10_000 }).catch(() => undefined);
    await page.waitForTimeout(1_000);
    const again = await page.locator('main').innerText();
    expect(again).toContain(sentences[2]);
    expect(again).not.toContain('was interrupted');
    await page.close();
  }, 60_000);

  it('nothing sends during input-method composition', async () => {
    await prepareSession('turn-ime', null);
    const page = await open('turn-ime');
    await input(page).click();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.imeSetComposition', { text: 'ni', selectionStart: 2, selectionEnd: 2 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 });
    await cdp.send('Input.insertText', { text: '你' });
    await page.waitForTimeout(300);
    expect((await sessionLog('turn-ime')).messages).toHaveLength(0);
    expect(await input(page).inputValue()).toContain('你');
    await page.close();
  }, 60_000);

  it('a failed send keeps the message with Retry, which sends the same body', async () => {
    await prepareSession('turn-fail', { text: 'Recovered.', sender_id: `agent:${AGENT}` }, { send_failures: 1 });
    const page = await open('turn-fail');
    await send(page, 'please answer');
    const retry = page.getByRole('button', { name: 'Retry' });
    await retry.waitFor({ timeout: 10_000 });
    await retry.click();
    await page.getByText('Recovered.').waitFor({ timeout: 15_000 });
    const messages = (await sessionLog('turn-fail')).messages;
    expect(messages.map((message) => message.content)).toEqual(['please answer', 'please answer']);
    await page.close();
  }, 60_000);

  it('attaches a file and sends it with the message', async () => {
    await prepareSession('turn-attach', { text: 'Read your notes.', sender_id: `agent:${AGENT}` });
    const page = await open('turn-attach');
    await page.locator('input[type="file"]').setInputFiles({ name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('disk is full') });
    await page.locator('.composer-attachment[data-status="uploaded"]').waitFor({ timeout: 10_000 });
    await send(page, 'see the notes');
    await page.getByText('Read your notes.').waitFor({ timeout: 15_000 });
    const [sent] = (await sessionLog('turn-attach')).messages;
    expect(JSON.stringify(sent?.metadata)).toContain('notes.txt');
    await page.getByRole('button', { name: 'Task attachments' }).click();
    const modal = page.getByRole('dialog', { name: 'Attachments' });
    await modal.getByText('notes.txt').waitFor({ timeout: 10_000 });
    await modal.getByText('1 attachments').waitFor();
    await page.close();
  }, 60_000);

  it('a reload in the middle of an answer resumes it with nothing doubled or missing', async () => {
    const words = Array.from({ length: 400 }, (_, index) => `w${index}`).join(' ');
    await prepareSession('turn-reload', { text: words, thinking: 'Reading the logs.', sender_id: `agent:${AGENT}`, chunk_size: 20, batch: 1, interval_ms: 60 });
    const page = await open('turn-reload');
    await send(page, 'count for me');
    await page.getByText('w30 ', { exact: false }).first().waitFor({ timeout: 10_000 });
    // The answer is still on its way when the page goes.
    expect(await page.getByText('w399', { exact: false }).count()).toBe(0);
    await page.reload();
    await page.getByText(words).waitFor({ timeout: 30_000 });
    await page.waitForTimeout(800);
    expect(await page.getByText(words).count()).toBe(1);
    expect(await page.getByText('count for me').count()).toBe(1);
    await page.close();
  }, 60_000);

  it('chooses a named model with its description and reasoning effort from the agent catalogue', async () => {
    await prepareSession('turn-model', null);
    const before = (await control('GET', `/__test/agents/${AGENT}/requests`)) as { detail: number; descriptions: string[] };
    const page = await open('turn-model');
    await page.getByRole('button', { name: 'Model' }).click();
    await page.getByRole('tab', { name: 'Specific model' }).click();
    const swift = page.getByRole('button', { name: 'Loopback / Swift' });
    await swift.hover();
    await page.getByText('Quick answers for everyday operations.').waitFor({ timeout: 10_000 });
    await page.getByRole('button', { name: 'High' }).click();
    await expect.poll(async () => control('GET', '/__test/session-models/turn-model'), { timeout: 10_000 }).toEqual({ model: 'loopback-swift', reasoning: { effort: 'high' } });
    await page.getByRole('button', { name: 'Model' }).filter({ hasText: 'Loopback / Swift' }).waitFor({ timeout: 10_000 });
    const requests = (await control('GET', `/__test/agents/${AGENT}/requests`)) as { detail: number; descriptions: string[] };
    // One page, one catalogue read and one description read, however often the selector opened.
    expect(requests.detail - before.detail).toBe(1);
    expect(requests.descriptions.slice(before.descriptions.length)).toEqual(['en']);
    await page.close();
  }, 60_000);

  it.each([
    { name: 'shows the divider at once and keeps it', fail: false },
    { name: 'takes the divider away again when the service refuses', fail: true },
  ])('completing the task $name', async ({ fail }) => {
    const session = fail ? 'turn-close-fail' : 'turn-close';
    await prepareSession(session, null);
    if (fail) await control('PUT', '/__test/replies', { method: 'PUT', path: `/api/v1/sessions/${session}/status`, status: 500, envelope: { success: false, code: 500, message: 'down', errorCode: 'server_error' }, times: 1 });
    const page = await open(session);
    await page.getByRole('button', { name: 'Complete task' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Complete and generate report' }).click();
    if (fail) {
      // The toast may also be read out by a live region, so its text can appear twice.
      await page.getByText('Unable to update the session status. Try again').first().waitFor({ timeout: 10_000 });
      const log = (await control('GET', '/__test/replies/log')) as Array<{ path: string }>;
      expect(log.filter((entry) => entry.path === `/api/v1/sessions/${session}/status`)).toHaveLength(1);
      await expect.poll(() => page.getByText('Task completed').count(), { timeout: 5_000 }).toBe(0);
      await page.getByRole('button', { name: 'Complete task' }).waitFor({ timeout: 5_000 });
    } else {
      await page.getByText('Session status updated to Closing').first().waitFor({ timeout: 10_000 });
      expect(await page.getByText('Task completed').count()).toBe(1);
    }
    await page.close();
  }, 60_000);

  it('references workspace data with "@" and sends it as a reference', async () => {
    await prepareSession('turn-data', null);
    const page = await open('turn-data');
    await input(page).click();
    await page.keyboard.type('check @db');
    await page.getByRole('option', { name: 'db-2' }).click();
    expect(await input(page).inputValue()).toBe('check @db-2 ');
    await page.keyboard.type('now');
    await page.waitForTimeout(60);
    await page.keyboard.press('Enter');
    await expect.poll(async () => (await sessionLog('turn-data')).messages.length, { timeout: 10_000 }).toBe(1);
    const [sent] = (await sessionLog('turn-data')).messages;
    expect(sent?.metadata.entities).toEqual([{ type: 'reference', target_id: 'host-db-2', target_kind: 'host', start_utf16: 6, end_utf16: 11 }]);
    await page.close();
  }, 60_000);

  it('a shared session keeps the draft when a send is not confirmed and retries with the same request id', async () => {
    await prepareSession('turn-shared', { text: 'Shared answer.', sender_id: `agent:${AGENT}` }, { send_failures: 1 }, { source_type: 'scheduled_job', shared_session: { enabled: true, writable: true, waiting_runs: 0 } });
    const page = await open('turn-shared');
    await send(page, 'shared question');
    await page.getByText('The message was not confirmed. Your draft is preserved. Please retry.').first().waitFor({ timeout: 10_000 });
    expect(await input(page).inputValue()).toBe('shared question');
    await page.waitForTimeout(60);
    await input(page).press('Enter');
    await page.getByText('Shared answer.').waitFor({ timeout: 15_000 });
    // Several people share the session, so every message says who wrote it.
    expect(await page.locator('.message-list__author').allInnerTexts()).toContain('Ops Agent');
    const bodies = (await sessionLog('turn-shared')).messages as Array<{ client_request_id?: string }>;
    expect(bodies).toHaveLength(2);
    expect(bodies[0]?.client_request_id).toMatch(/^msg-/);
    expect(bodies[1]?.client_request_id).toBe(bodies[0]?.client_request_id);
    expect(await input(page).inputValue()).toBe('');
    await page.close();
  }, 60_000);

  it('a tool call waits for approval; a double-click on Approve sends one approval and the answer goes on', async () => {
    const answer = 'Logs rotated. The disk is at 41 percent.';
    await prepareSession('turn-approve', { text: answer, thinking: 'The rotation needs a shell.', sender_id: `agent:${AGENT}`, approval: { tool_name: 'run_command', command: 'logrotate -f /etc/logrotate.conf' } });
    const page = await open('turn-approve');
    await send(page, 'rotate the logs on db-2');
    const approve = page.getByRole('button', { name: 'Approve', exact: true });
    await approve.waitFor({ timeout: 15_000 });
    await approve.dblclick();
    await page.getByText(answer).waitFor({ timeout: 15_000 });
    const bodies = (await sessionLog('turn-approve')).messages as Array<{ metadata?: { approval_id?: string; tool_approval_action?: string } }>;
    const approvals = bodies.filter((body) => body.metadata?.approval_id);
    expect(approvals).toHaveLength(1);
    expect(approvals[0]?.metadata?.tool_approval_action).toBe('approve');
    await page.close();
  }, 60_000);
});

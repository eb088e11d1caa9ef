import { afterAll, beforeAll, expect, it } from 'vitest';

import { startChatHarness, type ChatHarness } from '../chat-history/chatHarness';
import { askInComposer, CHAT_AGENT, openChatSession, prepareChatSession } from './chatPage';

let chat: ChatHarness;

beforeAll(async () => {
  chat = await startChatHarness();
}, 60_000);

afterAll(async () => {
  await chat?.close();
});

interface SessionLog {
  events: Array<{ type: string; payload?: { message_uuid?: string } }>;
  messages: unknown[];
}
const sessionLog = async (session: string) => (await chat.control('GET', `/__test/sessions/${session}`)) as SessionLog;
const stopButton = '.composer__send[data-mode="stop"]';

it('Stop clears when a reply run known only from the stream ends', async () => {
  const session = 'live-run-stream-only';
  await prepareChatSession(chat, session, null);
  const page = await openChatSession(chat, session);
  await askInComposer(page, 'is the backup done?');
  await expect.poll(async () => (await sessionLog(session)).messages.length, { timeout: 10_000 }).toBe(1);
  const question = (await sessionLog(session)).events.find((event) => event.type === 'message.created')?.payload?.message_uuid;
  expect(question).toBeTruthy();
  const answer = 'The backup finished at 02:10 and holds 14 GB.';
  await chat.control('POST', `/__test/sessions/${session}/answer`, { request_uuid: question, text: answer, sender_id: `agent:${CHAT_AGENT}`, chunk_size: 6, batch: 1, interval_ms: 40 });
  await page.locator(stopButton).waitFor({ timeout: 10_000 });
  await page.getByText(answer).waitFor({ timeout: 20_000 });
  await page.locator(stopButton).waitFor({ state: 'detached', timeout: 10_000 });
  await page.close();
}, 60_000);

it('Stop clears when a run of a question the page did not send ends', async () => {
  const session = 'live-run-foreign';
  await prepareChatSession(chat, session, null);
  const page = await openChatSession(chat, session);
  const request = 'msg-foreign-1';
  await chat.control('POST', `/__test/sessions/${session}/events`, { events: [{ type: 'message.created', payload: { message_uuid: request, sender_id: 'user:someone-else', content: 'status of the backup?', created_at: new Date().toISOString() } }] });
  const answer = 'The nightly backup is still copying the archive tier.';
  await chat.control('POST', `/__test/sessions/${session}/answer`, { request_uuid: request, text: answer, sender_id: `agent:${CHAT_AGENT}`, chunk_size: 6, batch: 1, interval_ms: 40 });
  await page.locator(stopButton).waitFor({ timeout: 10_000 });
  await page.getByText(answer).waitFor({ timeout: 20_000 });
  await page.locator(stopButton).waitFor({ state: 'detached', timeout: 10_000 });
  await page.close();
}, 60_000);

const runEvent = (session: string, request: string, status: string, revision: number): { type: string; payload: { reply_run: Record<string, unknown> } & Record<string, unknown> } => ({
  type: 'reply_run',
  payload: {
    event_type: 'reply_run',
    timestamp: new Date().toISOString(),
    reply_run: { reply_run_id: `run-${request}`, request_message_uuid: request, target_agent_uuid: CHAT_AGENT, session_uuid: session, workspace_uuid: 'ws-loopback', status, revision, last_event_sequence: revision, queued_at: new Date().toISOString(), created_at: new Date().toISOString(), updated_at: new Date().toISOString() },
  },
});

it.each([
  { name: 'the page sent', own: true },
  { name: 'another user sent', own: false },
])('Stop clears when the run of a question $name fails over the stream', async ({ own }) => {
  const session = `live-run-failed-${own ? 'own' : 'other'}`;
  await prepareChatSession(chat, session, null);
  const page = await openChatSession(chat, session);
  let request = 'msg-other-failed';
  if (own) {
    await askInComposer(page, 'rebuild the index');
    await expect.poll(async () => (await sessionLog(session)).messages.length, { timeout: 10_000 }).toBe(1);
    request = (await sessionLog(session)).events.find((event) => event.type === 'message.created')?.payload?.message_uuid ?? '';
  } else {
    await chat.control('POST', `/__test/sessions/${session}/events`, { events: [{ type: 'message.created', payload: { message_uuid: request, sender_id: 'user:someone-else', content: 'rebuild the index', created_at: new Date().toISOString() } }] });
  }
  await chat.control('POST', `/__test/sessions/${session}/events`, { events: [runEvent(session, request, 'running', 1)] });
  await page.locator(stopButton).waitFor({ timeout: 10_000 });
  await chat.control('POST', `/__test/sessions/${session}/events`, { events: [runEvent(session, request, 'failed', 2)] });
  await page.locator(stopButton).waitFor({ state: 'detached', timeout: 10_000 });
  await page.close();
}, 60_000);

it('an answer the stream leaves cut is read again from history, past a failed read, and shows once in full', async () => {
  const session = 'live-output-recovery';
  await prepareChatSession(chat, session, null);
  const page = await openChatSession(chat, session);
  const at = new Date().toISOString();
  const question = { message_uuid: 'q-rec', sender_id: 'user:someone-else', content: 'how far is the backup?', created_at: at };
  const full = 'The backup finished at 02:10 and holds 14 GB.';
  const delta = (seq: number, content: string) => ({
    type: 'chat:agent_delta',
    payload: {
      session_uuid: session,
      sender_id: `agent:${CHAT_AGENT}`,
      content,
      metadata: { schema_version: 'agent-output-stream@1', answer_message_uuid: 'ans-rec', reply_to_message_uuid: 'q-rec', reply_run_id: 'run-q-rec', round: 1, attempt: 1, stream_seq: seq, phase: 'final_answer', kind: 'content' },
    },
  });
  const completed = runEvent(session, 'q-rec', 'completed', 2);
  completed.payload.reply_run.answer_message_uuid = 'ans-rec';
  // The service stored the whole answer, but its message never reaches the stream.
  await chat.control('PUT', `/__test/history/${session}`, {
    messages: [
      { id: 1, session_uuid: session, ...question },
      { id: 2, session_uuid: session, message_uuid: 'ans-rec', sender_id: `agent:${CHAT_AGENT}`, content: full, reply_to_uuid: 'q-rec', metadata: { reply_run_id: 'run-q-rec' }, created_at: at },
    ],
  });
  await chat.control('POST', `/__test/history/${session}/faults`, { bootstrap: 1 });
  await chat.control('POST', `/__test/sessions/${session}/events`, {
    events: [{ type: 'message.created', payload: question }, runEvent(session, 'q-rec', 'running', 1), delta(1, 'The backup '), delta(2, 'finished'), completed],
  });
  await page.getByText(full).waitFor({ timeout: 10_000 });
  await page.waitForTimeout(500);
  expect(await page.getByText(full).count()).toBe(1);
  expect(await page.getByText('The backup finished', { exact: true }).count()).toBe(0);
  await page.close();
}, 60_000);

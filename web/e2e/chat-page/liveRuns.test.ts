import type { Page } from 'playwright-core';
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

const runEvent = (session: string, request: string, status: string, revision: number): { type: string; payload: { reply_run: Record<string, unknown> } & Record<string, unknown> } => ({
  type: 'reply_run',
  payload: {
    event_type: 'reply_run',
    timestamp: new Date().toISOString(),
    reply_run: { reply_run_id: `run-${request}`, request_message_uuid: request, target_agent_uuid: CHAT_AGENT, session_uuid: session, workspace_uuid: 'ws-loopback', status, revision, last_event_sequence: revision, queued_at: new Date().toISOString(), created_at: new Date().toISOString(), updated_at: new Date().toISOString() },
  },
});

/** A question in the session, sent from the page (its send answered without runs) or by another user; its uuid. */
async function ask(page: Page, session: string, own: boolean): Promise<string> {
  if (!own) {
    const request = `msg-other-${session}`;
    await chat.control('POST', `/__test/sessions/${session}/events`, { events: [{ type: 'message.created', payload: { message_uuid: request, sender_id: 'user:someone-else', content: 'status of the backup?', created_at: new Date().toISOString() } }] });
    return request;
  }
  await askInComposer(page, 'is the backup done?');
  await expect.poll(async () => (await sessionLog(session)).messages.length, { timeout: 10_000 }).toBe(1);
  return (await sessionLog(session)).events.find((event) => event.type === 'message.created')?.payload?.message_uuid ?? '';
}

it.each([
  { name: 'the page sent, answered', own: true, answered: true },
  { name: 'another user sent, answered', own: false, answered: true },
  { name: 'the page sent, failing', own: true, answered: false },
  { name: 'another user sent, failing', own: false, answered: false },
])('Stop clears when the run of a question $name over the stream alone ends', async ({ own, answered }) => {
  const session = `live-run-${own ? 'own' : 'other'}-${answered ? 'answered' : 'failed'}`;
  await prepareChatSession(chat, session, null);
  const page = await openChatSession(chat, session);
  const request = await ask(page, session, own);
  const answer = 'The backup finished at 02:10 and holds 14 GB.';
  if (answered) await chat.control('POST', `/__test/sessions/${session}/answer`, { request_uuid: request, text: answer, sender_id: `agent:${CHAT_AGENT}`, chunk_size: 6, batch: 1, interval_ms: 40 });
  else await chat.control('POST', `/__test/sessions/${session}/events`, { events: [runEvent(session, request, 'running', 1)] });
  await page.locator(stopButton).waitFor({ timeout: 10_000 });
  if (answered) await page.getByText(answer).waitFor({ timeout: 20_000 });
  else await chat.control('POST', `/__test/sessions/${session}/events`, { events: [runEvent(session, request, 'failed', 2)] });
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

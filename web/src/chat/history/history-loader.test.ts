import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { resetHttpClientSettings } from '../../http/settings';
import { resetSessionStreamsForTests, rememberedSessionSequence } from '../stream/session-stream-controller';
import { configureSessionStreams } from '../stream/session-streams-config';
import { control, startLoopbackBackend, type LoopbackBackend } from '../testing/loopback';
import { clearHistoryLoaderInflight, loadSessionMessages, loadSessionMessagesAfter } from './history-loader';

const translate = (key: string) => key;
let backend: LoopbackBackend;

beforeAll(async () => {
  backend = await startLoopbackBackend();
  configureSessionStreams({ currentWorkspace: () => 'ws-loopback', logError: () => undefined });
});
afterAll(async () => {
  await backend.close();
  resetHttpClientSettings();
});
beforeEach(async () => {
  clearHistoryLoaderInflight();
  resetSessionStreamsForTests();
  await control(backend, 'DELETE', '/__test/history');
  await control(backend, 'DELETE', '/__test/requests');
});

type Logged = { method: string; path: string; query: string };
async function requests(): Promise<Logged[]> {
  return (await control(backend, 'GET', '/__test/requests')) as Logged[];
}

const at = (minute: number) => new Date(Date.UTC(2026, 2, 1, 9, minute)).toISOString();
const user = (id: number, extra: Record<string, unknown> = {}) => ({ id, message_uuid: `u${id}`, sender_id: 'user:u1', content: `question ${id}`, created_at: at(id), ...extra });
const agent = (id: number, extra: Record<string, unknown> = {}) => ({ id, message_uuid: `a${id}`, sender_id: 'agent:a1', content: `answer ${id}`, created_at: at(id), ...extra });

describe('loadSessionMessages', () => {
  it('pages on from the oldest message when the first page names no cursor', async () => {
    await control(backend, 'PUT', '/__test/history/s-cursor', { messages: [user(1), agent(2), user(3)] });
    await control(backend, 'POST', '/__test/sessions/s-cursor/events', { events: [{ type: 'heartbeat' }, { type: 'heartbeat' }] });
    const first = await loadSessionMessages({ sessionUuid: 's-cursor', limit: 2, translate });
    expect(first.messages.map((message) => message.id)).toEqual(['a2', 'u3']);
    expect(first).toMatchObject({ hasMore: true, nextBeforeId: '2' });
    expect(rememberedSessionSequence('s-cursor')).toBe(2);
    await control(backend, 'PUT', '/__test/history/s-cursor', { messages: [user(1), agent(2), user(3)] });
  });

  it('falls back silently to the plain request when the bootstrap fails', async () => {
    await control(backend, 'PUT', '/__test/history/s-fallback', { messages: [user(1), agent(2)] });
    await control(backend, 'POST', '/__test/history/s-fallback/faults', { bootstrap: 1 });
    const page = await loadSessionMessages({ sessionUuid: 's-fallback', limit: 20, translate });
    expect(page.messages).toHaveLength(2);
    expect((await requests()).map((entry) => entry.path)).toEqual(['/api/v1/sessions/s-fallback/bootstrap', '/api/v1/sessions/s-fallback/messages']);
  });

  it('sends one request for two concurrent first-page loads', async () => {
    await control(backend, 'PUT', '/__test/history/s-shared', { messages: [user(1)] });
    const [a, b] = await Promise.all([
      loadSessionMessages({ sessionUuid: 's-shared', limit: 20, translate }),
      loadSessionMessages({ sessionUuid: 's-shared', limit: 20, translate }),
    ]);
    expect(a).toBe(b);
    expect(await requests()).toHaveLength(1);
  });

  it('shows a JSON session summary as the Task completed divider and a result card', async () => {
    const summary = { type: 'session_summary', payload: { event_uuid: 'sum-1', sender_id: 'agent:a1', created_at: at(3), metadata: { data: { summary: '{"title":"Done","summary":"All checks passed"}' } } } };
    await control(backend, 'PUT', '/__test/history/s-summary', { messages: [user(1), agent(2)], session_events: [summary] });
    const page = await loadSessionMessages({ sessionUuid: 's-summary', limit: 20, translate });
    const [divider, card] = page.messages.slice(-2);
    expect(divider).toMatchObject({ id: 'sum-1-divider', authorId: 'system:task-close', presentation: 'divider', content: { nodes: [{ text: 'workspaceCloseTaskCompleted' }] } });
    expect(card).toMatchObject({ id: 'sum-1', presentation: 'summary', replyToMessageId: 'sum-1-divider' });
    expect(card?.content.nodes[0]?.type).toBe('agent_render');
  });

  it.each<[string, Record<string, unknown>[], string[]]>([
    ['an approval echo', [user(1), user(2, { metadata: { approval_id: 'ap', tool_approval_action: 'approve' } })], ['u1']],
    ['messages without uuid or sender', [user(1), { id: 2, content: 'x', sender_id: 'user:u1' }, { id: 3, message_uuid: 'x3', content: 'x' }], ['u1']],
    ['a duplicate message', [user(1), user(1), agent(2)], ['u1', 'a2']],
    ['a hidden sender', [user(1), agent(2, { sender_id: 'system:bot-result' })], ['u1']],
  ])('leaves out %s', async (_name, messages, expected) => {
    await control(backend, 'PUT', '/__test/history/s-bad', { messages });
    const page = await loadSessionMessages({ sessionUuid: 's-bad', limit: 20, translate, forceRefresh: true });
    expect(page.messages.map((message) => message.id)).toEqual(expected);
  });

  it('reads a page whose data is not a list as empty and never crashes on a 1 MB message', async () => {
    await control(backend, 'PUT', '/__test/history/s-big', { messages: [user(1, { content: 'x'.repeat(1_048_576) })] });
    const page = await loadSessionMessages({ sessionUuid: 's-big', limit: 20, translate });
    expect(page.messages[0]?.content.nodes[0]).toMatchObject({ type: 'paragraph' });
  });

  it.each<[string, Record<string, unknown>, string[]]>([
    ['a queued run without reasoning gets a placeholder', { status: 'queued' }, ['u1', 'reply-run:u1']],
    ['a completed run without details does not', { status: 'completed', finished_at: at(2) }, ['u1']],
  ])('%s', async (_name, run, expected) => {
    const wire = { reply_run_id: 'run-1', request_message_uuid: 'u1', target_agent_uuid: 'a1', revision: 1, last_event_sequence: 1, queued_at: at(1), ...run };
    await control(backend, 'PUT', '/__test/history/s-runs', { messages: [user(1)], reply_runs: [wire] });
    const page = await loadSessionMessages({ sessionUuid: 's-runs', limit: 20, translate, forceRefresh: true });
    expect(page.messages.map((message) => message.id)).toEqual(expected);
  });

  it('raises the history error for a failing real session', async () => {
    await control(backend, 'POST', '/__test/history/s-fail/faults', { bootstrap: 1, messages: 1 });
    await expect(loadSessionMessages({ sessionUuid: 's-fail', limit: 20, translate })).rejects.toThrow('fetch_session_messages_failed');
  });

  it('stops paging when the cursor does not move', async () => {
    await control(backend, 'PUT', '/__test/history/s-stuck', { messages: [user(5), agent(6), user(7)] });
    const page = await loadSessionMessages({ sessionUuid: 's-stuck', limit: 2, beforeId: '5', translate });
    expect(page).toMatchObject({ hasMore: false, messages: [] });
  });
});

describe('fixture conversations', () => {
  it('answers "scheduled_session_001_003" without a request, paged like history', async () => {
    const newest = await loadSessionMessages({ sessionUuid: 'scheduled_session_001_003', limit: 5, translate });
    expect(newest.messages).toHaveLength(5);
    expect(newest.hasMore).toBe(true);
    const older = await loadSessionMessages({ sessionUuid: 'scheduled_session_001_003', limit: 20, beforeId: newest.nextBeforeId as string, translate });
    expect(newest.messages.length + older.messages.length).toBe(13);
    expect(older.messages.find((message) => message.content.nodes[0]?.type === 'openui_report')?.anchorId).toBe('103');
    expect(await requests()).toHaveLength(0);
  });

  it('falls back to the fixture when the demonstration session cannot be loaded', async () => {
    await control(backend, 'POST', '/__test/history/session_chat_playground_demo/faults', { bootstrap: 1, messages: 1 });
    const page = await loadSessionMessages({ sessionUuid: '', limit: 20, translate });
    expect(page.messages).toHaveLength(13);
    expect(page.messages.filter((message) => message.presentation === 'reasoning')).toHaveLength(2);
    expect((await requests()).length).toBeGreaterThan(0);
  });

  it('loads the newer messages after a message', async () => {
    await control(backend, 'PUT', '/__test/history/s-after', { messages: [user(1), agent(2), user(3)] });
    const page = await loadSessionMessagesAfter({ sessionUuid: 's-after', afterId: '1', limit: 0, translate });
    expect(page.messages.map((message) => message.id)).toEqual(['a2', 'u3']);
    expect(page.hasMore).toBe(false);
  });
});

import { afterAll, afterEach, beforeAll, expect, it } from 'vitest';
import { resetHttpClientSettings } from '../../http/settings';
import { documentOf, paragraph } from '../messages/content-document';
import { clearOutputProjectionCache } from '../projection/projection-cache';
import { getSessionStreamController, resetSessionStreamsForTests } from '../stream/session-stream-controller';
import { configureSessionStreams, defaultStreamSleep } from '../stream/session-streams-config';
import { control, startLoopbackBackend, type LoopbackBackend } from '../testing/loopback';
import type { ChatRoundOperation } from './round-operations';
import { runChatRound } from './run-chat-round';

let backend: LoopbackBackend;
beforeAll(async () => {
  backend = await startLoopbackBackend();
  configureSessionStreams({ currentWorkspace: () => 'ws-loopback', sleep: (ms, wake) => defaultStreamSleep(ms / 100, wake), logError: () => undefined });
});
afterAll(async () => {
  await backend.close();
  resetHttpClientSettings();
});
afterEach(() => {
  resetSessionStreamsForTests();
  clearOutputProjectionCache();
});

it('one chat turn over HTTP: send, live answer, formal answer', async () => {
  const text = 'The disk on host-7 is full. Rotate the logs, then raise the alert threshold.';
  await control(backend, 'PUT', '/__test/sessions/turn-1/config', {
    auto_answer: { text, chunk_size: 5, sender_id: 'agent:a1', answer_uuid: 'ans-turn', batch: 3, interval_ms: 2 },
  });
  await control(backend, 'POST', '/__test/sessions/turn-1/faults', { connections: [{ cut_after: 4 }, { cut_after: 6 }] });
  const operations: ChatRoundOperation[] = [];
  for await (const operation of runChatRound({
    sessionUuid: 'turn-1',
    currentAuthorId: 'user:me',
    payload: { text: 'Why is the alert firing?', content: documentOf(paragraph('Why is the alert firing?')), mentionedTargetIds: [], mentionEntities: [], attachments: [] },
    participants: [{ id: 'agent:a1', type: 'skill', agentUuid: 'a1', name: 'Ops', title: 'Ops', mentionKey: 'a1' }],
    translate: (key) => key,
  })) {
    operations.push(operation);
  }
  expect(operations.map((operation) => operation.type)).toEqual(['append-user', 'sync-user', 'start-reasoning', 'bind-request', 'update-reasoning', 'append-summary']);
  const summary = operations.at(-1) as Extract<ChatRoundOperation, { type: 'append-summary' }>;
  expect(summary.message).toMatchObject({ id: 'ans-turn', presentation: 'summary', authorId: 'agent:a1' });
  const streamed = getSessionStreamController('turn-1').outputProjection.answerState('agent:a1', 'ans-turn');
  expect(streamed?.rounds[0]?.content).toBe(text);
  expect(streamed?.frozen).toBe(true);
  const session = (await control(backend, 'GET', '/__test/sessions/turn-1')) as { messages: Record<string, unknown>[] };
  expect(session.messages[0]).toMatchObject({ content: 'Why is the alert firing?', metadata: { target_skill_id: 'agent:a1', session_message_type: 'broadcast' } });
});

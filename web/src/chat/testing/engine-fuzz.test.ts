import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { documentOf, paragraph } from '../messages/content-document';
import { OutputSequenceGapError } from '../projection/output-types';
import { clearOutputProjectionCache, setOutputProjectionScheduler } from '../projection/projection-cache';
import type { ChatRoundOperation } from '../round/round-operations';
import { runChatRound } from '../round/run-chat-round';
import { disconnectSessionStream, resetSessionStreamsForTests, subscribeSessionStream } from '../stream/session-stream-controller';
import { configureSessionStreams, defaultStreamSleep, sessionStreamsConfig } from '../stream/session-streams-config';
import type { SessionStreamRequestBody } from '../stream/transport';
import { hostileEvents } from './hostile-events';
import { ScriptedTransport } from './scripted-transport';

const REQUEST = 'req-fuzz';
const END_MARKER = { type: 'message', payload: { id: 'fuzz-end', sender_id: 'agent:a-fuzz', content: 'end' } };

let eventErrors: unknown[];
let logged: unknown[][];
const defaultReport = sessionStreamsConfig.reportEventError;

/** The events in order with the envelope's own sequence, so only their content is hostile. */
function sequenced(events: Record<string, unknown>[]): Record<string, unknown>[] {
  return [...events, structuredClone(END_MARKER)].map((event, index) => ({ ...event, sequence: index + 1 }));
}

/** Serves the log after the requested sequence, then stays open. */
function logTransport(log: Record<string, unknown>[]): ScriptedTransport {
  const connection = (body: SessionStreamRequestBody) => ({ events: log.slice(body.last_sequence ?? 0), hang: true });
  return new ScriptedTransport(Array.from({ length: 64 }, () => connection));
}

beforeEach(() => {
  eventErrors = [];
  logged = [];
  setOutputProjectionScheduler(() => () => undefined);
  configureSessionStreams({
    currentWorkspace: () => 'ws',
    sleep: () => Promise.resolve(),
    logError: (...args) => logged.push(args),
    reportEventError: (error) => eventErrors.push(error),
  });
});

afterEach(() => {
  resetSessionStreamsForTests();
  clearOutputProjectionCache();
  setOutputProjectionScheduler(undefined);
  configureSessionStreams({ sleep: defaultStreamSleep, reportEventError: defaultReport });
});

describe('the stream controller under hostile content', () => {
  it.each([11, 12])('seed %i: 3000 events reach the end of the stream; only lost answer pieces reconnect', async (seed) => {
    const log = sequenced(hostileEvents(seed, 3000));
    const transport = logTransport(log);
    configureSessionStreams({ transport });
    const subscription = subscribeSessionStream('s-fuzz');
    for (;;) {
      const next = await subscription.next();
      expect(next.done).toBe(false);
      if ((next.value?.payload as { id?: string } | undefined)?.id === 'fuzz-end') break;
    }
    await subscription.return();
    expect(eventErrors).toEqual([]);
    for (const [, error] of logged) expect(error).toBeInstanceOf(OutputSequenceGapError);
    expect(transport.bodies.length).toBe(logged.length + 1);
  });

  it('a consumer that throws on one event costs that event, not the connection', async () => {
    const log = sequenced([{ type: 'message', payload: { id: 'a', sender_id: 'agent:x', content: 'a' } }]);
    const transport = logTransport(log);
    configureSessionStreams({ transport });
    const subscription = subscribeSessionStream('s-throw');
    const original = subscription.push.bind(subscription);
    let calls = 0;
    subscription.push = (event) => {
      calls += 1;
      if (calls === 1) throw new Error('consumer fault');
      original(event);
    };
    const next = await subscription.next();
    expect((next.value?.payload as { id: string }).id).toBe('fuzz-end');
    expect(eventErrors).toEqual([new Error('consumer fault')]);
    expect(transport.bodies).toHaveLength(1);
    await subscription.return();
  });
});

async function round(events: Record<string, unknown>[]): Promise<ChatRoundOperation[]> {
  const log = events.map((event, index) => ({ ...event, sequence: index + 1 }));
  configureSessionStreams({
    transport: new ScriptedTransport([{ events: log }]),
    // When the connection has delivered everything the session is disconnected: the round sees its stream end.
    sleep: () => {
      disconnectSessionStream('s-fuzz');
      return Promise.resolve();
    },
  });
  const operations: ChatRoundOperation[] = [];
  const send = () => Promise.resolve({ message_uuid: REQUEST, created_at: '2026-01-01T00:00:00Z', reply_runs: [] });
  for await (const operation of runChatRound(
    {
      sessionUuid: 's-fuzz',
      currentAuthorId: 'user:me',
      payload: { text: 'hi', content: documentOf(paragraph('hi')), mentionedTargetIds: [], mentionEntities: [], attachments: [] },
      participants: [{ id: 'agent:a-fuzz', type: 'skill', agentUuid: 'a-fuzz', name: 'A', title: 'A', mentionKey: 'a' }],
      translate: (key) => key,
    },
    { send, cancel: () => Promise.resolve({}) },
  )) {
    operations.push(operation);
  }
  return operations;
}

describe('a round under hostile content', () => {
  it('100 rounds of 30 hostile events each settle without a failure caused by content', async () => {
    const events = hostileEvents(21, 3000);
    for (let at = 0; at < events.length; at += 30) {
      const operations = await round(events.slice(at, at + 30));
      expect(operations.slice(0, 4).map((operation) => operation.type)).toEqual(['append-user', 'sync-user', 'start-reasoning', 'bind-request']);
      // The failure of the stream itself is the only fail-reasoning that carries a bare patch.
      const streamFailures = operations.filter((operation) => operation.type === 'fail-reasoning' && Object.keys(operation.patch).length === 1);
      expect(streamFailures).toEqual([]);
      expect(() => structuredClone(operations)).not.toThrow();
      resetSessionStreamsForTests();
    }
    expect(eventErrors).toEqual([]);
  });

  it('an event the round cannot handle is skipped and the round goes on', async () => {
    // A getter that throws stands for any fault inside a normaliser.
    const metadata = { tool_call_id: 't', reply_to_message_uuid: REQUEST };
    const faulty = { type: 'chat:agent_tool_call', payload: { sender_id: 'agent:a-fuzz', metadata } };
    Object.defineProperty(metadata, 'status', {
      enumerable: true,
      get() {
        throw new Error('normaliser fault');
      },
    });
    const thinking = { type: 'chat:agent_thinking', payload: { sender_id: 'agent:a-fuzz', content: 'done', metadata: { reply_to_message_uuid: REQUEST, final: true, finish_reason: 'completed' } } };
    const operations = await round([faulty, thinking]);
    expect(operations.map((operation) => operation.type).slice(4)).toEqual(['complete-reasoning']);
    // The controller's own consumers and the round each skip it.
    expect(new Set(eventErrors.map(String))).toEqual(new Set(['Error: normaliser fault']));
  });
});

import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { clearOutputProjectionCache, getAgentOutputProjection, setOutputProjectionScheduler } from '../projection/projection-cache';
import { answerDelta, ScriptedTransport, until } from '../testing/scripted-transport';
import {
  disconnectSessionStream,
  getSessionStreamController,
  liveSessionStreamCount,
  rememberedSessionSequence,
  resetSessionStreamsForTests,
  SessionStreamFailedError,
  seedSessionStreamSequence,
  subscribeSessionStream,
} from './session-stream-controller';
import { configureSessionStreams, defaultStreamSleep } from './session-streams-config';

let waits: number[] = [];
let logged: unknown[] = [];

function useTransport(script: ConstructorParameters<typeof ScriptedTransport>[0]): ScriptedTransport {
  const transport = new ScriptedTransport(script);
  configureSessionStreams({ transport });
  return transport;
}

const message = (sequence: number, id = `m${sequence}`) => ({ type: 'message', sequence, event_uuid: `e${sequence}`, payload: { id, sender_id: 'agent:a1', content: id } });

async function collect(iterator: AsyncIterator<Record<string, unknown>>, count: number): Promise<Record<string, unknown>[]> {
  const out: Record<string, unknown>[] = [];
  while (out.length < count) {
    const next = await iterator.next();
    if (next.done) break;
    out.push(next.value);
  }
  return out;
}

beforeEach(() => {
  waits = [];
  logged = [];
  setOutputProjectionScheduler(() => () => undefined);
  configureSessionStreams({
    currentWorkspace: () => 'ws',
    sleep: (ms) => {
      waits.push(ms);
      return Promise.resolve();
    },
    logError: (...args) => logged.push(args),
  });
});

afterEach(() => {
  resetSessionStreamsForTests();
  clearOutputProjectionCache();
  setOutputProjectionScheduler(undefined);
  configureSessionStreams({ sleep: defaultStreamSleep });
});

describe('sequence checks', () => {
  it('skips overlaps after resuming: 5, 5, 4, 6 after 4 applies 5 and 6', async () => {
    seedSessionStreamSequence('s1', 4);
    useTransport([{ events: [message(5), message(5, 'dup'), message(4), message(6)], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    const events = await collect(subscription, 2);
    expect(events.map((event) => event.sequence)).toEqual([5, 6]);
    await subscription.return();
  });

  it('a gap gives the connection up and resumes from the last applied sequence', async () => {
    seedSessionStreamSequence('s1', 7);
    const transport = useTransport([{ events: [message(9)] }, { events: [message(8), message(9)], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    const events = await collect(subscription, 2);
    expect(events.map((event) => event.sequence)).toEqual([8, 9]);
    expect(transport.bodies.map((body) => body.last_sequence)).toEqual([7, 7]);
    expect(waits).toEqual([1000]);
    await subscription.return();
  });

  it('a gap that never closes is bounded and ends the subscriptions with a failure', async () => {
    seedSessionStreamSequence('s1', 3);
    useTransport(Array.from({ length: 30 }, () => ({ events: [message(5)] })));
    const subscription = subscribeSessionStream('s1');
    await expect(subscription.next()).rejects.toBeInstanceOf(SessionStreamFailedError);
    expect(waits).toEqual([1000, 2000, 4000, 8000, ...Array(16).fill(10000)]);
  });

  it('the first request without a cursor replays from the start', async () => {
    const transport = useTransport([{ events: [message(41)], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    expect((await subscription.next()).value?.sequence).toBe(41);
    expect(transport.bodies[0]).toEqual({
      capabilities: { agent_output_stream: 'v1' },
      filters: { event_type: expect.arrayContaining(['chat:agent_delta', 'plan_completed']) },
      skip_history: false,
    });
    expect(transport.bodies[0]?.filters.event_type).toHaveLength(42);
    expect(rememberedSessionSequence('s1')).toBe(41);
    await subscription.return();
  });
});

describe('buffers', () => {
  it('applies a replay inside a hydration with the hydration, in order, in one batch', async () => {
    useTransport([
      {
        events: [
          { type: 'session_hydration_begin' },
          { type: 'reply_replay_begin' },
          message(1, 'A'),
          answerDelta({ seq: 1, text: 'x', sequence: 2 }),
          { type: 'reply_replay_end' },
          message(3, 'B'),
          answerDelta({ seq: 2, text: 'y', sequence: 4 }),
          { type: 'session_hydration_end' },
        ],
        hang: true,
      },
    ]);
    const projection = getAgentOutputProjection('ws', 's1');
    let publications = 0;
    projection.subscribe(() => (publications += 1));
    const subscription = subscribeSessionStream('s1');
    const events = await collect(subscription, 2);
    expect(events.map((event) => (event.payload as { id: string }).id)).toEqual(['A', 'B']);
    expect(publications).toBe(1);
    expect(projection.getSnapshot()[0]?.rounds[0]?.content).toBe('xy');
    await subscription.return();
  });

  it('a replay cut before its end is redone in full', async () => {
    seedSessionStreamSequence('s1', 9);
    const transport = useTransport([{ events: [{ type: 'reply_replay_begin' }, message(10)] }, { events: [], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    await until(() => transport.bodies.length === 2);
    expect(transport.bodies[1]).not.toHaveProperty('last_sequence');
    expect(transport.bodies[1]).not.toHaveProperty('last_event_uuid');
    await subscription.return();
  });
});

describe('output gaps', () => {
  it('a lost delta replays the session from the start; deltas never reach subscribers', async () => {
    const transport = useTransport([
      { events: [answerDelta({ seq: 1, text: 'a', sequence: 1 }), answerDelta({ seq: 3, text: 'c', sequence: 2 })] },
      {
        events: [
          answerDelta({ seq: 1, text: 'a', sequence: 1 }),
          { type: 'chat:agent_stream_control', sequence: 2, payload: { ...answerDelta({ seq: 3, text: 'abc' }).payload, metadata: { ...answerDelta({ seq: 3, text: '' }).payload.metadata, operation: 'replace_snapshot' } } },
          message(3),
        ],
        hang: true,
      },
    ]);
    const subscription = subscribeSessionStream('s1');
    const [event] = await collect(subscription, 1);
    expect(event?.sequence).toBe(3);
    expect(transport.bodies[1]).not.toHaveProperty('last_sequence');
    expect(waits).toEqual([1000]);
    expect(getSessionStreamController('s1').outputProjection.answerState('a1', 'ans')?.rounds[0]?.content).toBe('abc');
    await subscription.return();
  });

  it('waits grow with each gap, and after 20 gaps lost deltas are dropped silently', async () => {
    useTransport([
      ...Array.from({ length: 21 }, (_, i) => ({ events: [answerDelta({ seq: 2, text: 'b', sequence: 1, answer: `n${i}` })] })),
      { events: [message(2)], hang: true },
    ]);
    const subscription = subscribeSessionStream('s1');
    const [event] = await collect(subscription, 1);
    expect(event?.sequence).toBe(2);
    expect(waits.slice(0, 5)).toEqual([1000, 2000, 4000, 8000, 10000]);
    expect(getSessionStreamController('s1').outputRecoveryCount).toBe(21);
    await subscription.return();
  });
});

describe('failures and lifecycle', () => {
  it('backs off 1, 2, 4, 8, 10 s and ends every subscription after the 21st failure', async () => {
    useTransport(Array.from({ length: 25 }, () => ({ events: [], refuse: new Error('down') })));
    const first = subscribeSessionStream('s1');
    const second = subscribeSessionStream('s1');
    await expect(first.next()).rejects.toBeInstanceOf(SessionStreamFailedError);
    await expect(second.next()).rejects.toBeInstanceOf(SessionStreamFailedError);
    expect(waits).toEqual([1000, 2000, 4000, 8000, ...Array(16).fill(10000)]);
    expect(logged).toHaveLength(21);
    expect(String((logged[0] as unknown[])[0])).toContain('Stream connection failed');
  });

  it('a productive connection resets the failure count', async () => {
    useTransport([{ events: [], refuse: new Error('x') }, { events: [], refuse: new Error('x') }, { events: [message(1)] }, { events: [], refuse: new Error('x') }, { events: [], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    await subscription.next();
    await until(() => waits.length === 4);
    expect(waits).toEqual([1000, 2000, 1000, 1000]);
    await subscription.return();
  });

  it('the last subscriber leaving aborts at once; a later subscriber resumes from the remembered sequence', async () => {
    const transport = useTransport([{ events: [message(1), message(2)], hang: true }, { events: [message(3)], hang: true }]);
    const first = subscribeSessionStream('s1');
    await collect(first, 2);
    await first.return();
    await until(() => liveSessionStreamCount() === 0);
    const second = subscribeSessionStream('s1');
    expect((await second.next()).value?.sequence).toBe(3);
    expect(transport.bodies[1]?.last_sequence).toBe(2);
    await second.return();
  });

  it('a subscriber returning during the wait keeps the same controller', async () => {
    let release: (() => void) | undefined;
    configureSessionStreams({ sleep: () => new Promise<void>((resolve) => (release = resolve)) });
    const transport = useTransport([{ events: [message(1)] }, { events: [message(2)], hang: true }]);
    const first = subscribeSessionStream('s1');
    await first.next();
    const controller = getSessionStreamController('s1');
    await first.return();
    const second = subscribeSessionStream('s1');
    expect(getSessionStreamController('s1')).toBe(controller);
    await until(() => release !== undefined);
    release?.();
    expect((await second.next()).value?.sequence).toBe(2);
    expect(transport.bodies[1]?.last_sequence).toBe(1);
    await second.return();
  });

  it('disconnecting ends subscriptions and forgets the controller', async () => {
    useTransport([{ events: [], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    const pending = subscription.next();
    disconnectSessionStream('s1');
    expect((await pending).done).toBe(true);
    expect(liveSessionStreamCount()).toBe(0);
  });

  it('a change of workspace discards the controller and its subscribers', async () => {
    let workspace = 'ws';
    configureSessionStreams({ currentWorkspace: () => workspace });
    useTransport([{ events: [], hang: true }, { events: [], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    const first = getSessionStreamController('s1');
    const pending = subscription.next();
    workspace = 'ws2';
    const second = getSessionStreamController('s1');
    expect(second).not.toBe(first);
    expect(second.outputProjection).not.toBe(first.outputProjection);
    expect((await pending).done).toBe(true);
  });

  it('malformed events are dropped without a word', async () => {
    useTransport([{ events: [null, 'text', [1], message(1)], hang: true }]);
    const subscription = subscribeSessionStream('s1');
    expect((await subscription.next()).value?.sequence).toBe(1);
    expect(logged).toEqual([]);
    await subscription.return();
  });
});

describe('sealing and run ends through the controller', () => {
  it('a formal answer seals the streamed answer; later deltas of it are refused', async () => {
    useTransport([
      {
        events: [
          answerDelta({ seq: 1, text: 'a', sequence: 1 }),
          { type: 'chat:agent', sequence: 2, payload: { message_uuid: 'ans', sender_id: 'agent:a1', content: 'final', reply_to_uuid: 'req' } },
          answerDelta({ seq: 2, text: 'late', sequence: 3 }),
          message(4),
        ],
        hang: true,
      },
    ]);
    const subscription = subscribeSessionStream('s1');
    await collect(subscription, 2);
    const state = getSessionStreamController('s1').outputProjection.answerState('a1', 'ans');
    expect(state).toMatchObject({ frozen: true });
    expect(state?.rounds[0]?.content).toBe('a');
    await subscription.return();
  });
});

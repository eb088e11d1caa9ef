import { beforeEach, describe, expect, it } from 'vitest';
import { effectiveEventType, type SessionStreamEvent } from '../events/session-stream-event';
import { OutputSequenceGapError } from '../projection/output-types';
import { control } from '../testing/loopback';
import { withLoopbackSessionStreams } from '../testing/loopback-streams';
import { until } from '../testing/scripted-transport';
import { apiSessionStreamTransport } from './api-transport';
import { getSessionStreamController, subscribeSessionStream } from './session-stream-controller';
import type { SessionStreamRequestBody, SessionStreamTransport } from './transport';

let bodies: SessionStreamRequestBody[];
/** The effective type of every event the HTTP client read, connection by connection. */
let received: (string | undefined)[][];

/** The real HTTP transport, watched: what was asked and what came back. */
const watchedTransport: SessionStreamTransport = {
  async open(session, body, signal) {
    bodies.push(body);
    const seen: (string | undefined)[] = [];
    received.push(seen);
    const iterator = await apiSessionStreamTransport.open(session, body, signal);
    return {
      async next() {
        const result = await iterator.next();
        if (!result.done) seen.push(effectiveEventType(result.value as SessionStreamEvent));
        return result;
      },
      return: async () => (await iterator.return?.()) ?? { done: true, value: undefined },
    };
  },
};

const streams = withLoopbackSessionStreams(() => watchedTransport);
beforeEach(() => {
  bodies = [];
  received = [];
});

describe('recovering a lost answer piece against the loopback backend', () => {
  it('a replay framed as a hydration brings a snapshot that restores the whole answer', async () => {
    const session = 'lost-piece-1';
    const text = 'The disk on host-7 filled up at 03:12; log rotation was off. Rotating and compressing fixed it.';
    const subscription = subscribeSessionStream(session);
    const seen: SessionStreamEvent[] = [];
    const reading = (async () => {
      for (;;) {
        const next = await subscription.next().catch(() => ({ done: true as const, value: undefined }));
        if (next.done) return;
        seen.push(next.value);
      }
    })();
    await until(() => bodies.length === 1);
    const answer = (await control(streams.backend, 'POST', `/__test/sessions/${session}/answer`, {
      text,
      chunk_size: 9,
      thinking: 'Checking the disk first.',
      request_uuid: 'req-disk',
      lose_pieces: [4],
    })) as { answer_uuid: string; sender_id: string };

    const projection = getSessionStreamController(session).outputProjection;
    await until(() => projection.answerState(answer.sender_id, answer.answer_uuid)?.rounds[0]?.content === text, 5000);
    await until(() => seen.some((event) => effectiveEventType(event) === 'reply_run' && JSON.stringify(event).includes('"completed"')), 5000);

    // The first connection met the gap and gave up; the next asked for everything again.
    expect(streams.failures.map(([, error]) => error)).toEqual([expect.any(OutputSequenceGapError)]);
    expect(bodies).toHaveLength(2);
    expect(bodies[1]).not.toHaveProperty('last_sequence');
    expect(bodies[1]).not.toHaveProperty('last_event_uuid');
    const replay = received[1] ?? [];
    expect(replay[0]).toBe('session_hydration_begin');
    expect(replay.at(-1)).toBe('session_hydration_end');
    const snapshotAt = replay.indexOf('chat:agent_stream_control');
    expect(replay.indexOf('reply_replay_begin')).toBeLessThan(snapshotAt);
    expect(replay[snapshotAt + 1]).toBe('reply_replay_end');
    // The snapshot came before the formal answer sealed the answer.
    expect(replay.indexOf('chat:agent')).toBeGreaterThan(snapshotAt);

    const state = projection.answerState(answer.sender_id, answer.answer_uuid);
    expect(state?.rounds).toHaveLength(1);
    expect(state?.rounds[0]).toMatchObject({ content: text, thinking: 'Checking the disk first.' });
    expect(state?.frozen).toBe(true);
    // Subscribers never see the control events; the formal answer reaches them once per connection that carried it.
    const types = seen.map(effectiveEventType);
    expect(types.filter((type) => type?.startsWith('session_hydration') || type?.startsWith('reply_replay'))).toEqual([]);
    expect(types).toContain('chat:agent');
    await subscription.return();
    await reading;
  });

  it('a resumed connection replays without hydration', async () => {
    const session = 'resume-no-hydration';
    await control(streams.backend, 'POST', `/__test/sessions/${session}/events`, {
      events: [1, 2, 3].map((n) => ({ type: 'message', payload: { id: `m${n}`, sender_id: 'agent:a', content: `m${n}` } })),
    });
    await control(streams.backend, 'POST', `/__test/sessions/${session}/faults`, { connections: [{ cut_after: 5 }] });
    const subscription = subscribeSessionStream(session);
    const first = await subscription.next();
    expect(first.value?.sequence).toBe(1);
    await control(streams.backend, 'POST', `/__test/sessions/${session}/events`, { events: [{ type: 'message', payload: { id: 'm4', sender_id: 'agent:a', content: 'm4' } }] });
    const sequences = [first.value?.sequence];
    while (sequences.length < 4) sequences.push((await subscription.next()).value?.sequence);
    expect(sequences).toEqual([1, 2, 3, 4]);
    expect(received[0]?.slice(0, 5)).toEqual(['session_hydration_begin', 'message', 'message', 'message', 'session_hydration_end']);
    expect(bodies[1]).toMatchObject({ last_sequence: 3 });
    expect(received[1]).toEqual(['message']);
    await subscription.return();
  });
});

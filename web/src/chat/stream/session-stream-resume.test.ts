import { describe, expect, it } from 'vitest';
import type { SessionStreamEvent } from '../events/session-stream-event';
import { control, seededRandom } from '../testing/loopback';
import { withLoopbackSessionStreams } from '../testing/loopback-streams';
import { getSessionStreamController, subscribeSessionStream } from './session-stream-controller';

const streams = withLoopbackSessionStreams();

function words(random: () => number, count: number): string {
  const out: string[] = [];
  for (let i = 0; i < count; i += 1) out.push(`w${Math.floor(random() * 1e6).toString(36)}${i % 17 === 0 ? '\n' : ' '}`);
  return out.join('');
}

async function readUntil(events: AsyncIterator<SessionStreamEvent>, done: (event: SessionStreamEvent) => boolean): Promise<SessionStreamEvent[]> {
  const seen: SessionStreamEvent[] = [];
  for (;;) {
    const next = await events.next();
    if (next.done) throw new Error('stream ended early');
    seen.push(next.value);
    if (done(next.value)) return seen;
  }
}

describe('resuming against the loopback backend', () => {
  it('survives 100 connection kills during one long answer without losing or repeating a piece', async () => {
    const random = seededRandom(20261217);
    const session = 'resume-100';
    const text = words(random, 4000);
    await control(streams.backend, 'PUT', `/__test/sessions/${session}/config`, { heartbeat_ms: 40 });
    await control(streams.backend, 'POST', `/__test/sessions/${session}/faults`, {
      connections: Array.from({ length: 100 }, () => ({ cut_after: 1 + Math.floor(random() * 60) })),
    });
    const subscription = subscribeSessionStream(session);
    const answer = (await control(streams.backend, 'POST', `/__test/sessions/${session}/answer`, {
      text,
      chunk_size: 7,
      request_uuid: 'req-long',
      batch: 40,
      interval_ms: 1,
    })) as { answer_uuid: string; sender_id: string; events: number };

    const seen = await readUntil(subscription, (event) => event.type === 'reply_run' && (event.payload as { reply_run: { status: string } }).reply_run.status === 'completed');
    const state = getSessionStreamController(session).outputProjection.answerState(answer.sender_id, answer.answer_uuid);
    expect(state?.rounds).toHaveLength(1);
    expect(state?.rounds[0]?.content).toBe(text);
    expect(state?.frozen).toBe(true);
    const sequences = seen.map((event) => event.sequence).filter((sequence) => sequence !== undefined);
    expect(new Set(sequences).size).toBe(sequences.length);
    expect(sequences).toEqual([...sequences].sort((a, b) => Number(a) - Number(b)));
    const info = (await control(streams.backend, 'GET', `/__test/sessions/${session}`)) as { connections: number };
    expect(info.connections).toBeGreaterThan(100);
    expect(streams.failures.length).toBeGreaterThanOrEqual(100);
    await subscription.return();
  }, 60_000);

  it('a skipped and a duplicated event are recovered and dropped', async () => {
    const session = 'faults-1';
    await control(streams.backend, 'POST', `/__test/sessions/${session}/faults`, { skip: [3], duplicate: [5] });
    const subscription = subscribeSessionStream(session);
    const events = Array.from({ length: 6 }, (_, i) => ({ type: 'message', payload: { id: `m${i + 1}`, sender_id: 'agent:a', content: `m${i + 1}` } }));
    await control(streams.backend, 'POST', `/__test/sessions/${session}/events`, { events });
    const seen = await readUntil(subscription, (event) => event.sequence === 6);
    expect(seen.map((event) => event.sequence)).toEqual([1, 2, 3, 4, 5, 6]);
    await subscription.return();
  });

  it('a stalled connection still delivers once it moves', async () => {
    const session = 'stall-1';
    await control(streams.backend, 'POST', `/__test/sessions/${session}/faults`, { connections: [{ stall_ms: 150 }] });
    await control(streams.backend, 'POST', `/__test/sessions/${session}/events`, { events: [{ type: 'message', payload: { id: 'x', sender_id: 'agent:a', content: 'x' } }] });
    const subscription = subscribeSessionStream(session);
    expect((await subscription.next()).value?.sequence).toBe(1);
    await subscription.return();
  });
});

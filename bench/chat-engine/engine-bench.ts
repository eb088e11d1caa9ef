// Chat engine benchmarks. Figures go to bench/README.md; nothing here is asserted in tests.
import { SessionStreamController, getSessionStreamController, resetSessionStreamsForTests, subscribeSessionStream } from '../../web/src/chat/stream/session-stream-controller';
import { configureSessionStreams } from '../../web/src/chat/stream/session-streams-config';
import type { SessionStreamTransport } from '../../web/src/chat/stream/transport';
import { clearOutputProjectionCache, setOutputProjectionScheduler } from '../../web/src/chat/projection/projection-cache';
import { runChatRound } from '../../web/src/chat/round/run-chat-round';
import type { ChatMessage } from '../../web/src/chat/messages/chat-message';
import { normalizeLiveMessage } from '../../web/src/chat/messages/normalize-message';

const SESSION = 'bench-session';
const REQUEST = 'bench-request';

function delta(sequence: number, answer: string, streamSeq: number, text: string) {
  return {
    type: 'chat:agent_delta',
    sequence,
    event_uuid: `e${sequence}`,
    payload: {
      session_uuid: SESSION,
      sender_id: 'agent:a1',
      content: text,
      metadata: {
        schema_version: 'agent-output-stream@1',
        answer_message_uuid: answer,
        reply_to_message_uuid: REQUEST,
        reply_run_id: 'run-1',
        round: 1,
        attempt: 1,
        stream_seq: streamSeq,
        phase: 'final_answer',
        kind: 'content',
      },
    },
  };
}

/** A connection that hands out prepared events as fast as the reader takes them. */
function arrayTransport(events: unknown[], onDrained: () => void): SessionStreamTransport {
  let used = false;
  return {
    open: (_session, _body, signal) => {
      if (used) return { next: () => new Promise((_, reject) => signal.addEventListener('abort', () => reject(signal.reason))) };
      used = true;
      let index = 0;
      return {
        next: () => {
          if (index < events.length) return Promise.resolve({ value: events[index++], done: false });
          onDrained();
          return new Promise((_, reject) => signal.addEventListener('abort', () => reject(signal.reason)));
        },
      };
    },
  };
}

function freshEngine(): void {
  resetSessionStreamsForTests();
  clearOutputProjectionCache();
  setOutputProjectionScheduler((callback) => {
    // Frames every 16 ms of work are what a page would do; here publication runs at the end.
    const timer = setTimeout(callback, 16);
    return () => clearTimeout(timer);
  });
  configureSessionStreams({ currentWorkspace: () => 'ws', sleep: () => new Promise(() => undefined), logError: () => undefined });
}

/** Feeds the events through transport, controller and projection with a round driver subscribed. */
async function ingest(events: unknown[]): Promise<{ ms: number; controller: SessionStreamController }> {
  freshEngine();
  let drained!: () => void;
  const done = new Promise<void>((resolve) => (drained = resolve));
  configureSessionStreams({ transport: arrayTransport(events, () => drained()) });
  const abort = new AbortController();
  const round = runChatRound(
    {
      sessionUuid: SESSION,
      currentAuthorId: 'user:me',
      payload: { text: 'go', content: { type: 'doc', nodes: [] }, mentionedTargetIds: [], mentionEntities: [], attachments: [] },
      participants: [],
      translate: (key) => key,
      acceptedQuestion: { message_uuid: REQUEST, reply_runs: [] },
      signal: abort.signal,
    },
    { send: () => Promise.reject(new Error('unused')), cancel: () => Promise.resolve(null) },
  );
  // Drive the round up to its first read, so it is subscribed and waiting like on a page.
  const pump = (async () => {
    for await (const _operation of round) {
      // Operations are what the page would apply; the benchmark only drains them.
    }
  })();
  const started = performance.now();
  const guard = setTimeout(() => {
    console.error('benchmark stalled: the stream was not drained');
    process.exit(1);
  }, 60_000);
  await done;
  clearTimeout(guard);
  const ms = performance.now() - started;
  const controller = getSessionStreamController(SESSION);
  abort.abort();
  await pump.catch(() => undefined);
  return { ms, controller };
}

function answerEvents(bytes: number, piece = 10, answers = 1, startSequence = 1): unknown[] {
  const events: unknown[] = [];
  let sequence = startSequence;
  const text = 'abcdefghij'.slice(0, piece);
  for (let a = 0; a < answers; a += 1) {
    for (let s = 1; s <= Math.ceil(bytes / piece); s += 1) events.push(delta(sequence++, `ans-${a}`, s, text));
  }
  return events;
}

function report(name: string, value: string): void {
  console.log(`${name.padEnd(58)} ${value}`);
}

/** Median of several runs: steadier than a single run on a shared machine. */
async function best<T>(runs: number, task: () => Promise<T>, measure: (result: T) => number): Promise<number> {
  const values: number[] = [];
  for (let i = 0; i < runs; i += 1) values.push(measure(await task()));
  values.sort((a, b) => a - b);
  return values[Math.floor(values.length / 2)] as number;
}

async function main(): Promise<void> {
  console.log(`chat engine benchmarks (node ${process.version})`);
  // Warm-up.
  await ingest(answerEvents(50_000));

  const n = 200_000;
  const events = answerEvents(n * 10);
  const ms = await best(3, () => ingest(events), (r) => r.ms);
  report(`ingest ${n.toLocaleString('en')} deltas (controller+projection+round)`, `${Math.round((n / ms) * 1000).toLocaleString('en')} deltas/s`);

  const small = answerEvents(1_000, 10, 100);
  const smallMs = await best(7, () => ingest(small), (r) => r.ms);
  const large = answerEvents(100_000, 10, 1);
  const largeResult = await ingest(large);
  const largeMs = await best(7, () => ingest(large), (r) => r.ms);
  const text = largeResult.controller.outputProjection.answerState('a1', 'ans-0')?.rounds[0]?.content.length;
  const huge = answerEvents(1_000_000, 10, 1);
  const hugeMs = await best(3, () => ingest(huge), (r) => r.ms);
  report('per delta, 100 answers of 1 KB (10,000 deltas)', `${((smallMs * 1000) / small.length).toFixed(2)} µs`);
  report('per delta, one answer of 100 KB (10,000 deltas)', `${((largeMs * 1000) / large.length).toFixed(2)} µs (text ${text} chars)`);
  report('per delta, one answer of 1 MB (100,000 deltas)', `${((hugeMs * 1000) / huge.length).toFixed(2)} µs`);

  // Replay: a hydration of 10,000 mixed events applied in one batch, then normalised as history.
  const replay: unknown[] = [{ type: 'session_hydration_begin' }];
  const streamSeqs = new Map<string, number>();
  for (let i = 1; i <= 10_000; i += 1) {
    if (i % 4 === 0) replay.push({ type: 'message', sequence: i, payload: { message_uuid: `m${i}`, sender_id: 'agent:a1', content: `message ${i}`, reply_to_uuid: REQUEST } });
    else if (i % 4 === 1) replay.push({ type: 'chat:agent_tool_call', sequence: i, payload: { sender_id: 'agent:a1', metadata: { tool_call_id: `t${i}`, status: 'completed', tool_name: 'grep', reply_to_message_uuid: REQUEST } } });
    else {
      const answer = `ans-${Math.floor(i / 100)}`;
      const streamSeq = (streamSeqs.get(answer) ?? 0) + 1;
      streamSeqs.set(answer, streamSeq);
      replay.push(delta(i, answer, streamSeq, 'piece '));
    }
  }
  replay.push({ type: 'session_hydration_end' });
  const replayMs = await best(3, () => ingest(replay), (r) => r.ms);
  report('replay of a 10,000-event session (one batch)', `${replayMs.toFixed(1)} ms`);
  const normaliseStart = performance.now();
  let normalised = 0;
  for (const event of replay) if (normalizeLiveMessage(event as Record<string, unknown>)) normalised += 1;
  report('normalising the same 10,000 events as history messages', `${(performance.now() - normaliseStart).toFixed(1)} ms (${normalised} messages)`);

  // Landing a live update in a 5,000-message list: index by id, copy, replace in place.
  const list: ChatMessage[] = Array.from({ length: 5_000 }, (_, i) => ({ id: `m${i}`, authorId: 'agent:a1', content: { type: 'doc', nodes: [] }, createdAt: new Date(i) }));
  const index = new Map(list.map((message, i) => [message.id, i]));
  const updates = 10_000;
  const started = performance.now();
  let current = list;
  for (let u = 0; u < updates; u += 1) {
    const at = index.get(`m${(u * 7919) % 5_000}`) as number;
    const next = current.slice();
    next[at] = { ...(current[at] as ChatMessage), status: 'streaming' };
    current = next;
  }
  report('live update into a 5,000-message list (copy + replace)', `${(((performance.now() - started) * 1000) / updates).toFixed(1)} µs per update`);
  resetSessionStreamsForTests();
  process.exit(0);
}

void main();

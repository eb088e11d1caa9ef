import { abortError } from '../events/round-waiting';
import type { SessionStreamRequestBody, SessionStreamTransport } from '../stream/transport';

/** One scripted connection: the events it delivers, then how it ends. */
export interface ScriptedConnection {
  events: unknown[];
  /** Raised after the events; absent ends the stream normally. */
  error?: unknown;
  /** Keeps the connection open after the events until it is aborted. */
  hang?: boolean;
  /** Fails before the first event (opening fails). */
  refuse?: unknown;
}

/**
 * An in-memory session stream: each open takes the next scripted connection (or the factory's),
 * and connections past the script stay open silently until aborted.
 */
export class ScriptedTransport implements SessionStreamTransport {
  readonly bodies: SessionStreamRequestBody[] = [];
  readonly script: (ScriptedConnection | ((body: SessionStreamRequestBody) => ScriptedConnection))[];

  constructor(script: (ScriptedConnection | ((body: SessionStreamRequestBody) => ScriptedConnection))[] = []) {
    this.script = [...script];
  }

  open(_session: string, body: SessionStreamRequestBody, signal: AbortSignal): AsyncIterator<unknown> {
    this.bodies.push(body);
    const next = this.script.shift();
    const connection: ScriptedConnection = typeof next === 'function' ? next(body) : (next ?? { events: [], hang: true });
    return connect(connection, signal);
  }
}

async function* connect(connection: ScriptedConnection, signal: AbortSignal): AsyncGenerator<unknown> {
  if (connection.refuse !== undefined) throw connection.refuse;
  for (const event of connection.events) {
    if (signal.aborted) throw signal.reason;
    yield event;
    await Promise.resolve();
  }
  if (connection.error !== undefined) throw connection.error;
  if (connection.hang) {
    await new Promise<never>((_, reject) => {
      if (signal.aborted) reject(signal.reason);
      signal.addEventListener('abort', () => reject(signal.reason ?? abortError('aborted')), { once: true });
    });
  }
}

export async function until(condition: () => boolean, timeoutMs = 2000): Promise<void> {
  const started = Date.now();
  while (!condition()) {
    if (Date.now() - started > timeoutMs) throw new Error('condition not reached in time');
    await new Promise((resolve) => setTimeout(resolve, 1));
  }
}

/** Streaming-answer event of the output projection's schema. */
export function answerDelta(options: { seq: number; text: string; sequence?: number; round?: number; attempt?: number; answer?: string; request?: string; session?: string }) {
  return {
    type: 'chat:agent_delta',
    ...(options.sequence !== undefined ? { sequence: options.sequence } : {}),
    payload: {
      session_uuid: options.session ?? 's1',
      sender_id: 'agent:a1',
      content: options.text,
      metadata: {
        schema_version: 'agent-output-stream@1',
        answer_message_uuid: options.answer ?? 'ans',
        reply_to_message_uuid: options.request ?? 'req',
        round: options.round ?? 1,
        attempt: options.attempt ?? 1,
        stream_seq: options.seq,
        phase: 'final_answer',
        kind: 'content',
      },
    },
  };
}

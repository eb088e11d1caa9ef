import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { planInteractionEchoes } from '../events/plan-interaction-echo';
import { documentOf, paragraph } from '../messages/content-document';
import { clearOutputProjectionCache, setOutputProjectionScheduler } from '../projection/projection-cache';
import type { SessionMessageTransport } from '../stream/api-transport';
import { disconnectSessionStream, resetSessionStreamsForTests } from '../stream/session-stream-controller';
import { configureSessionStreams, defaultStreamSleep } from '../stream/session-streams-config';
import { ScriptedTransport, until } from '../testing/scripted-transport';
import type { ChatRoundOperation } from './round-operations';
import { runChatRound } from './run-chat-round';

const translate = (key: string) => `t:${key}`;
const REQ = 'req-1';

function sendAnswer(extra: Record<string, unknown> = {}) {
  return { message_uuid: REQ, created_at: '2026-01-01T00:00:00Z', message: { id: 77, created_at: '2026-01-01T00:00:00Z' }, reply_runs: [], server_time: '2026-01-01T00:00:00Z', ...extra };
}

function messages(send: SessionMessageTransport['send']): SessionMessageTransport {
  return { send, cancel: () => Promise.resolve({}) };
}

const toolCall = (id: string, status: string, command: string, sequence: number) => ({
  type: 'chat:agent_tool_call',
  sequence,
  payload: { sender_id: 'agent:a1', metadata: { tool_call_id: id, tool_name: 'grep', status, tool_call_content: command, reply_to_message_uuid: REQ } },
});
const thinking = (sequence: number, final: boolean, reason?: string) => ({
  type: 'chat:agent_thinking',
  sequence,
  payload: { sender_id: 'agent:a1', content: `thought ${sequence}`, metadata: { reply_to_message_uuid: REQ, final, ...(reason ? { finish_reason: reason } : {}) } },
});
const heartbeat = (sequence: number) => ({ type: 'heartbeat', sequence });
const runEvent = (sequence: number, status: string, answer?: string) => ({
  type: 'reply_run',
  sequence,
  payload: {
    event_type: 'reply_run',
    timestamp: 1_767_225_600,
    reply_run: {
      reply_run_id: 'run-1',
      request_message_uuid: REQ,
      target_agent_uuid: 'a1',
      session_uuid: 's1',
      workspace_uuid: 'ws',
      status,
      revision: sequence,
      last_event_sequence: sequence,
      created_at: '2026-01-01T00:00:00Z',
      queued_at: '2026-01-01T00:00:00Z',
      updated_at: '2026-01-01T00:00:01Z',
      ...(answer ? { answer_message_uuid: answer } : {}),
    },
  },
});

/** The operations of one round over `events`; with `hang` the stream stays open after them. */
async function run(events: unknown[], send: SessionMessageTransport['send'] = () => Promise.resolve(sendAnswer()), hang = false): Promise<ChatRoundOperation[]> {
  configureSessionStreams({ transport: new ScriptedTransport([{ events, hang }]) });
  const operations: ChatRoundOperation[] = [];
  for await (const operation of runChatRound(
    {
      sessionUuid: 's1',
      currentAuthorId: 'user:me',
      payload: { text: 'hi', content: documentOf(paragraph('hi')), mentionedTargetIds: [], mentionEntities: [], attachments: [] },
      participants: [{ id: 'agent:a1', type: 'skill', agentUuid: 'a1', name: 'A', title: 'A', mentionKey: 'a' }],
      translate,
    },
    messages(send),
  )) {
    operations.push(operation);
  }
  return operations;
}

beforeEach(() => {
  setOutputProjectionScheduler(() => () => undefined);
  // When the scripted connection has delivered everything, the session is disconnected: the
  // round then sees its stream end.
  configureSessionStreams({
    currentWorkspace: () => 'ws',
    sleep: () => {
      disconnectSessionStream('s1');
      return Promise.resolve();
    },
    logError: () => undefined,
  });
});
afterEach(() => {
  resetSessionStreamsForTests();
  clearOutputProjectionCache();
  setOutputProjectionScheduler(undefined);
  configureSessionStreams({ sleep: defaultStreamSleep });
});

type ReasoningOp = Extract<ChatRoundOperation, { content: unknown }>;
const types = (operations: ChatRoundOperation[]) => operations.map((operation) => operation.type);

describe('runChatRound', () => {
  it('events that arrive before the send answers are not lost', async () => {
    let release: ((value: unknown) => void) | undefined;
    const sent = new Promise((resolve) => (release = resolve));
    const operations = run([toolCall('t1', 'running', 'grep x', 1), thinking(2, true, 'completed'), heartbeat(3)], () => sent);
    await until(() => release !== undefined);
    await new Promise((resolve) => setTimeout(resolve, 20));
    release?.(sendAnswer());
    const done = await operations;
    expect(types(done)).toEqual(['append-user', 'sync-user', 'start-reasoning', 'bind-request', 'update-reasoning', 'complete-reasoning']);
    const complete = done[5] as ReasoningOp;
    expect(complete.content.nodes.map((node) => node.type)).toEqual(['markdown', 'tool_call']);
    expect(complete.content.nodes[1]).toMatchObject({ status: 'completed' });
    expect(complete.patch).toMatchObject({ status: 'sent', replyToMessageId: REQ });
  });

  it('the confirmed user message takes the request uuid and anchor', async () => {
    const done = await run([heartbeat(1)]);
    const sync = done[1] as Extract<ChatRoundOperation, { type: 'sync-user' }>;
    expect(sync.message).toMatchObject({ id: REQ, messageUuid: REQ, anchorId: '77' });
    expect(sync.messageId).toBe((done[0] as Extract<ChatRoundOperation, { type: 'append-user' }>).message.id);
  });

  it.each([
    ['a failed send', () => Promise.reject(new Error('boom'))],
    ['an unaccepted result', () => Promise.resolve({ message_uuid: 'mock_value' })],
  ])('%s marks the user message failed', async (_name, send) => {
    expect(types(await run([], send))).toEqual(['append-user', 'fail-user']);
  });

  it('sends the question before handing over the optimistic message, and not at all once aborted', async () => {
    configureSessionStreams({ transport: new ScriptedTransport([{ events: [], hang: false }]) });
    const request = (signal?: AbortSignal) => ({
      sessionUuid: 's1',
      currentAuthorId: 'user:me',
      payload: { text: 'hi', content: documentOf(paragraph('hi')), mentionedTargetIds: [], mentionEntities: [], attachments: [] },
      participants: [],
      translate,
      ...(signal ? { signal } : {}),
    });
    const send = vi.fn(() => Promise.resolve(sendAnswer()));
    const round = runChatRound(request(), messages(send));
    expect((await round.next()).value?.type).toBe('append-user');
    expect(send).toHaveBeenCalledTimes(1);
    await round.return();
    const aborted = new AbortController();
    aborted.abort();
    const none = vi.fn(() => Promise.resolve(sendAnswer()));
    const types = [];
    for await (const operation of runChatRound(request(aborted.signal), messages(none))) types.push(operation.type);
    expect(types).toEqual(['append-user']);
    expect(none).not.toHaveBeenCalled();
  });

  it('a formal answer before its reply run is held, then used when the run names it', async () => {
    const formal = { type: 'chat:agent', sequence: 2, payload: { message_uuid: 'ans-1', sender_id: 'agent:a1', content: 'The answer' } };
    const done = await run([runEvent(1, 'running'), formal, runEvent(3, 'completed', 'ans-1')]);
    expect(types(done).slice(4)).toEqual(['update-reasoning', 'append-summary']);
    const summary = done[done.length - 1] as Extract<ChatRoundOperation, { type: 'append-summary' }>;
    expect(summary.message).toMatchObject({ id: 'ans-1', presentation: 'summary', replyToMessageId: REQ });
  });

  it('a restarted tool call with the same command cancels the earlier one', async () => {
    const done = await run([toolCall('t1', 'running', 'grep x', 1), toolCall('t2', 'running', 'grep x', 2)]);
    const update = done[5] as ReasoningOp;
    expect(update.content.nodes.map((node) => (node.type === 'tool_call' ? node.status : node.type))).toEqual(['cancelled', 'active']);
  });

  it('a session summary settles the live message and adds the divider', async () => {
    const summary = { type: 'session_summary', sequence: 2, payload: { event_uuid: 'sum-1', content: 'All done', sender_id: 'agent:a1' } };
    const done = await run([toolCall('t1', 'running', 'grep x', 1), summary]);
    expect(types(done).slice(4)).toEqual(['update-reasoning', 'complete-reasoning', 'append-summary']);
    const last = done[6] as Extract<ChatRoundOperation, { type: 'append-summary' }>;
    expect(last.message.replyToMessageId).toBe(REQ);
    expect(last.dividerMessage).toMatchObject({ id: 'sum-1-divider', presentation: 'divider', authorId: 'system:task-close' });
  });

  it('a replayed summary of an earlier request does not settle the round', async () => {
    const old = { type: 'session_summary', sequence: 1, payload: { event_uuid: 'sum-0', content: 'Old', reply_to_uuid: 'req-0' } };
    const summary = { type: 'session_summary', sequence: 3, payload: { event_uuid: 'sum-1', content: 'New', reply_to_uuid: REQ } };
    const done = await run([old, toolCall('t1', 'running', 'ls', 2), summary]);
    expect(types(done).slice(4)).toEqual(['update-reasoning', 'complete-reasoning', 'append-summary']);
    expect((done.at(-1) as Extract<ChatRoundOperation, { type: 'append-summary' }>).message.id).toBe('sum-1');
  });

  it('the round settles its own notices when it ends: compaction completed, model retries dismissed', async () => {
    const compaction = {
      type: 'history_compaction',
      sequence: 1,
      payload: { event_uuid: 'hc-1', reply_to_message_uuid: REQ, metadata: { schema_version: 'history-compaction-event@2', status: 'started', data: { reason: 'size' } } },
    };
    const retry = (sequence: number, attempt: number, run: string) => ({
      type: 'agent_runtime_progress',
      sequence,
      payload: {
        event_uuid: `retry-${sequence}`,
        reply_run_id: run,
        reply_to_message_uuid: REQ,
        sender_id: 'agent:a1',
        metadata: { schema_version: 'agent-runtime-progress@1', status: 'retrying', data: { status: 'retrying', retry_attempt: attempt, max_retries: 3, reason: 'llm_timeout' } },
      },
    });
    const summary = { type: 'session_summary', sequence: 6, payload: { event_uuid: 'sum-1', content: 'All done', sender_id: 'agent:a1', reply_to_uuid: REQ } };
    // The retry of run-1 belongs to a run still working: only its own end may dismiss it.
    const done = await run([compaction, retry(2, 1, 'run-x'), retry(3, 2, 'run-x'), runEvent(4, 'running'), retry(5, 1, 'run-1'), summary]);
    const settled = done.slice(done.findIndex((operation) => operation.type === 'append-summary') + 1);
    expect(settled.map((operation) => operation.type)).toEqual(['upsert-runtime-notice', 'upsert-runtime-notice']);
    const [completed, dismissed] = settled.map((operation) => (operation as Extract<ChatRoundOperation, { type: 'upsert-runtime-notice' }>).message);
    expect(completed).toMatchObject({ id: 'hc-1', status: 'sent', runtimeNotice: { kind: 'history_compaction', state: 'completed' } });
    expect(dismissed).toMatchObject({ id: 'agent-runtime-progress:run-x', status: 'sent', runtimeNotice: { dismissed: true, retryAttempt: 2 } });
    expect(dismissed?.llmRetryHistory).toHaveLength(2);
  });

  it('a stream that ends also settles a running compaction notice', async () => {
    const compaction = {
      type: 'history_compaction',
      sequence: 1,
      payload: { event_uuid: 'hc-2', reply_to_message_uuid: REQ, metadata: { schema_version: 'history-compaction-event@1', status: 'started' } },
    };
    const done = await run([compaction, thinking(2, true, 'completed')]);
    expect(types(done).slice(4)).toEqual(['upsert-runtime-notice', 'complete-reasoning', 'upsert-runtime-notice']);
    expect((done.at(-1) as Extract<ChatRoundOperation, { type: 'upsert-runtime-notice' }>).message.runtimeNotice).toMatchObject({ state: 'completed' });
  });

  it('an answer to the echo of a plan interaction of this request answers the request', async () => {
    planInteractionEchoes.register('plan-e', 'schema-e', 3, REQ);
    const echo = {
      type: 'message.created',
      sequence: 1,
      payload: { message_uuid: 'echo-7', sender_id: 'user:me', content: 'Approve', metadata: { plan_interaction_action: 'approve', plan_id: 'plan-e', interaction_schema_id: 'schema-e', plan_revision: 3 } },
    };
    const answer = { type: 'chat:agent', sequence: 2, payload: { message_uuid: 'ans-7', sender_id: 'agent:a1', content: 'Carrying on', reply_to_uuid: 'echo-7' } };
    const done = await run([echo, answer]);
    expect(types(done).slice(4)).toEqual(['append-summary']);
    expect((done.at(-1) as Extract<ChatRoundOperation, { type: 'append-summary' }>).message).toMatchObject({ id: 'ans-7', replyToMessageId: REQ });
  });

  it('a cancel result follows the remembered state, not its own status', async () => {
    const cancel = { type: 'message_cancel_result', sequence: 2, payload: { metadata: { cancel_status: 'cancelled', target_message_uuid: REQ } } };
    const cancelled = await run([thinking(1, true, 'cancelled'), cancel]);
    expect(types(cancelled).at(-1)).toBe('cancel-reasoning');
    const failed = await run([thinking(1, false), cancel]);
    const last = failed.at(-1) as ReasoningOp;
    expect(last.type).toBe('fail-reasoning');
    expect(last.content.nodes.at(-1)).toEqual(paragraph('t:responses.failure.paragraph'));
  });

  it.each([
    { status: 'failed', last: 'fail-reasoning' },
    { status: 'cancelled', last: 'cancel-reasoning' },
    { status: 'completed', last: 'complete-reasoning' },
  ])('a run known only from the stream that ends $status ends the round while the stream stays open', async ({ status, last }) => {
    const operations = await run([runEvent(1, 'running'), runEvent(2, status)], undefined, true);
    expect(types(operations).at(-1)).toBe(last);
  });

  it('a stream that ends with nothing collected fails the live message', async () => {
    const done = await run([]);
    expect(types(done).at(-1)).toBe('fail-reasoning');
  });

  it('echoes of the user message and unrelated events do not settle the round', async () => {
    const echo = { type: 'message', sequence: 1, payload: { message_uuid: REQ, sender_id: 'user:me', content: 'hi' } };
    const other = { type: 'chat:agent_tool_call', sequence: 2, payload: { sender_id: 'agent:a1', metadata: { tool_call_id: 'z', status: 'running', reply_to_message_uuid: 'other' } } };
    const done = await run([echo, other, toolCall('t1', 'completed', 'ls', 3)]);
    expect(types(done).slice(4)).toEqual(['update-reasoning', 'complete-reasoning']);
  });

  it('aborting ends the round without a further operation', async () => {
    const controller = new AbortController();
    configureSessionStreams({ transport: new ScriptedTransport([{ events: [], hang: true }]) });
    const operations: ChatRoundOperation[] = [];
    const round = runChatRound(
      {
        sessionUuid: 's1',
        currentAuthorId: '',
        payload: { text: 'hi', content: documentOf(paragraph('hi')), mentionedTargetIds: [], mentionEntities: [], attachments: [] },
        participants: [],
        translate,
        signal: controller.signal,
      },
      messages(() => Promise.resolve(sendAnswer())),
    );
    for await (const operation of round) {
      operations.push(operation);
      if (operation.type === 'bind-request') controller.abort();
    }
    expect(types(operations)).toEqual(['append-user', 'sync-user', 'start-reasoning', 'bind-request']);
    expect((operations[0] as Extract<ChatRoundOperation, { type: 'append-user' }>).message.authorId).toBe('user:pending-current-user');
  });

  it('thirty minutes of heartbeats only end the round, leaving the live message as it is', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
    try {
      configureSessionStreams({ transport: new ScriptedTransport([{ events: [heartbeat(1), toolCall('t1', 'running', 'ls', 2), heartbeat(3)], hang: true }]) });
      const operations: ChatRoundOperation[] = [];
      const round = (async () => {
        for await (const operation of runChatRound(
          {
            sessionUuid: 's1',
            currentAuthorId: 'user:me',
            payload: { text: 'hi', content: documentOf(paragraph('hi')), mentionedTargetIds: [], mentionEntities: [], attachments: [] },
            participants: [],
            translate,
          },
          messages(() => Promise.resolve(sendAnswer())),
        )) {
          operations.push(operation);
        }
      })();
      await vi.advanceTimersByTimeAsync(29 * 60_000);
      expect(types(operations).at(-1)).toBe('update-reasoning');
      await vi.advanceTimersByTimeAsync(2 * 60_000);
      await round;
      expect(types(operations)).toEqual(['append-user', 'sync-user', 'start-reasoning', 'bind-request', 'update-reasoning']);
    } finally {
      vi.useRealTimers();
    }
  });
});

import { describe, expect, it } from 'vitest';

import type { SessionStreamEvent } from '../events/session-stream-event';
import type { ChatMessage } from '../messages/chat-message';
import { RuntimeNoticeRegistry } from '../notices/runtime-notices';
import { SessionProjector } from './session-projection';

const T = '2026-03-01T09:00:00Z';
const run = (status: string, extra: Record<string, unknown> = {}): SessionStreamEvent => ({
  type: 'reply_run',
  payload: {
    event_type: 'reply_run',
    timestamp: T,
    reply_run: { reply_run_id: 'run-1', request_message_uuid: 'q', target_agent_uuid: 'a', status, revision: status === 'running' ? 1 : 2, last_event_sequence: 3, queued_at: T, session_uuid: 's', workspace_uuid: 'w', created_at: T, updated_at: T, ...extra },
  },
});
const tool = (status: string): SessionStreamEvent => ({
  type: 'chat:agent_tool_call',
  payload: { sender_id: 'agent:a', metadata: { tool_call_id: 't1', tool_name: 'grep', reply_to_message_uuid: 'q', status } },
});
const thinking: SessionStreamEvent = { type: 'chat:agent_thinking', payload: { sender_id: 'agent:a', content: 'checking disks', metadata: { reply_to_message_uuid: 'q' } } };
const formal = (extra: Record<string, unknown> = {}): SessionStreamEvent => ({
  type: 'chat:agent',
  payload: { protocol_type: 'chat:agent', message_uuid: 'ans', sender_id: 'agent:a', content: 'Disk is full', created_at: T, ...extra },
});
const summaryEvent: SessionStreamEvent = { type: 'session_summary', payload: { event_uuid: 'sum', sender_id: 'agent:a', reply_to_message_uuid: 'q', metadata: { data: { summary: 'done' } } } };
const retry: SessionStreamEvent = {
  type: 'agent_runtime_progress',
  payload: {
    event_uuid: 'r1',
    reply_run_id: 'run-1',
    reply_to_message_uuid: 'q',
    metadata: { schema_version: 'agent-runtime-progress@1', status: 'retrying', data: { status: 'retrying', retry_attempt: 1, max_retries: 3, reason: 'llm_timeout' } },
  },
};
const compaction: SessionStreamEvent = {
  type: 'history_compaction',
  payload: { event_uuid: 'hc1', reply_to_message_uuid: 'q', sender_id: 'agent:a', metadata: { schema_version: 'history-compaction-event@1', status: 'started' } },
};
const ready: SessionStreamEvent = {
  type: 'agent_connection_ready',
  payload: { event_type: 'agent_connection_ready', event_uuid: 'e1', sender_id: 'agent:a', metadata: { schema_version: 'agent-connection@1', data: { agent_uuid: 'a', connection_id: 'c1', occurred_at: T } } },
};
const subagent: SessionStreamEvent = {
  event_type: 'subagent_lifecycle',
  type: 'subagent_lifecycle',
  payload: { sender_id: 'agent:a', timestamp: T, metadata: { schema_version: 'subagent-lifecycle@2', data: { subagent_id: 's1', parent_message_uuid: 'q', status: 'running', attempt_id: 'x' } } },
};
const a2a: SessionStreamEvent = {
  type: 'a2a_call',
  payload: { event_type: 'a2a_call', metadata: { schema_version: 'a2a-call@1', data: { call_id: 'c1', source_message_uuid: 'q', status: 'running', target: 'agent:b' } } },
};
const result: SessionStreamEvent = {
  type: 'agent_runtime_result',
  payload: { event_uuid: 'res', message_uuid: 'res-msg', reply_to_message_uuid: 'q', sender_id: 'agent:a', metadata: { contract_version: 'agent_runtime_result.v1', data: { summary: 'stopped', stop_reason: 'budget' } } },
};
const cancel: SessionStreamEvent = { type: 'message_cancel_result', payload: { metadata: { cancel_status: 'cancelled', target_message_uuid: 'q' } } };
const canvas: SessionStreamEvent = {
  type: 'agent_web_ui_block',
  payload: { message_uuid: 'ans', metadata: { protocol: 'agent-ui@1', seq: 1, data: { id: 'b1', type: 'status', title: 'CPU', layout: { x: 0, y: 0, w: 4, h: 2 }, content: { value: 1 } } } },
};
const plan: SessionStreamEvent = { type: 'plan_execution_progress', payload: { event_uuid: 'p1', message_uuid: 'plan-msg', reply_to_message_uuid: 'q', metadata: { plan_id: 'p', plan_revision: 2 }, data: { summary: 'step 1' } } };
const interactionAnswer: SessionStreamEvent = {
  type: 'message',
  payload: { message_uuid: 'echo', sender_id: 'user:u', content: 'yes', metadata: { plan_interaction_action: { plan_id: 'p', interaction_schema_id: 's', plan_revision: 2 } } },
};

type Row = [string, SessionStreamEvent[], (out: ChatMessage[]) => void];
const last = (out: ChatMessage[]) => out[out.length - 1] as ChatMessage;

const rows: Row[] = [
  ['1 a running run yields a placeholder', [run('running', { started_at: T })], (out) => expect(last(out)).toMatchObject({ id: 'chat-live-replay-reasoning:q', presentation: 'reasoning', status: 'streaming' })],
  ['1 a finished run seals the reasoning', [tool('running'), run('completed', { finished_at: T })], (out) => expect(last(out)).toMatchObject({ presentation: 'reasoning', status: 'sent' })],
  ['2 a summary seals, then divider and summary', [thinking, summaryEvent], (out) => expect(out.map((m) => m.presentation)).toEqual(['reasoning', 'reasoning', 'divider', 'summary'])],
  ['3 a plan event yields its card', [plan], (out) => expect(last(out)).toMatchObject({ id: 'plan-execution-progress:q:p:2', replyToMessageId: 'q', planRuntime: { event_type: 'plan_execution_progress' } })],
  ['4/5 an interaction answer is reported and not shown', [interactionAnswer], (out) => expect(out).toEqual([])],
  ['6 a registry notice is yielded once', [ready, ready], (out) => expect(out.map((m) => m.runtimeNotice?.kind)).toEqual(['agent_ready'])],
  ['7 a retry progress is yielded', [retry], (out) => expect(last(out).runtimeNotice).toMatchObject({ kind: 'llm_retry', state: 'retrying' })],
  ['8 a compaction is yielded once', [compaction, compaction], (out) => expect(out).toHaveLength(1)],
  ['9 a canvas block re-yields its shown message', [formal({ reply_to_uuid: 'q' }), canvas], (out) => expect(last(out).content.nodes[0]?.type).toBe('agent_render')],
  ['11 a subagent updates the request’s reasoning', [subagent], (out) => expect(last(out).subagents?.[0]?.id).toBe('s1')],
  ['12 an agent call joins the summary of its request', [formal({ reply_to_uuid: 'q' }), a2a], (out) => expect(last(out)).toMatchObject({ id: 'ans', a2aCalls: [{ callId: 'c1' }] })],
  ['13 a runtime result seals and is yielded', [thinking, result], (out) => expect(out.map((m) => m.presentation)).toEqual(['reasoning', 'reasoning', 'summary'])],
  ['14 a cancel result seals running notices', [compaction, cancel], (out) => expect(last(out).runtimeNotice).toMatchObject({ kind: 'history_compaction', state: 'completed' })],
  ['15 a tool call builds the reasoning', [tool('running')], (out) => expect(last(out)).toMatchObject({ presentation: 'reasoning', replyToMessageId: 'q' })],
  ['16 thinking builds the reasoning', [thinking], (out) => expect(last(out).content.nodes[0]).toMatchObject({ text: 'checking disks' })],
  ['17 an answer to a request is a summary after its sealed reasoning', [thinking, formal({ reply_to_uuid: 'q' })], (out) => expect(out.slice(-2).map((m) => m.presentation)).toEqual(['reasoning', 'summary'])],
  ['17 an unthreaded answer waits while its author’s run streams', [run('running'), formal()], (out) => expect(out.map((m) => m.id)).toEqual(['chat-live-replay-reasoning:q'])],
  ['17 the held answer shows when its run names it', [run('running'), formal(), run('completed', { answer_message_uuid: 'ans' })], (out) => expect(last(out)).toMatchObject({ id: 'ans', presentation: 'summary', replyToMessageId: 'q' })],
  ['17 an unthreaded answer with no run shows at once', [formal()], (out) => expect(last(out)).toMatchObject({ id: 'ans', presentation: 'summary' })],
];

describe('SessionProjector', () => {
  it.each(rows)('rule %s', (_name, events, check) => {
    const submitted: string[] = [];
    const projector = new SessionProjector({ translate: (key) => key, sessionUuid: 's', notices: new RuntimeNoticeRegistry('s'), onPlanInteractionSubmitted: (key) => submitted.push(key) });
    const out = events.flatMap((event) => projector.handle(event));
    check(out);
    if (events.includes(interactionAnswer)) expect(submitted).toEqual(['p:s:2']);
  });

  it('drops malformed events without a message', () => {
    const projector = new SessionProjector({ translate: (key) => key, sessionUuid: 's' });
    for (const event of [{}, { type: 'reply_run', payload: 'x' }, { type: 'chat:agent', payload: { content: 42 } }, { type: 'plan_final', payload: null }] as SessionStreamEvent[]) {
      expect(projector.handle(event)).toEqual([]);
    }
  });
});

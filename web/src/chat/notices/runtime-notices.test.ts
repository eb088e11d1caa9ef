import { describe, expect, it } from 'vitest';
import { mergeLlmRetryNotices, reconcileLlmRetries } from './llm-retries';
import { normalizeRuntimeResult } from './runtime-result';
import { RuntimeNoticeRegistry, normalizeRuntimeNotice } from './runtime-notices';
import { applySubagentEvent, normalizeSubagentEvent, type SubagentRun } from './subagents';

const ready = {
  type: 'agent_connection_ready',
  payload: {
    event_type: 'agent_connection_ready',
    event_uuid: 'e1',
    sender_id: 'agent:a1',
    metadata: { schema_version: 'agent-connection@1', data: { agent_uuid: 'a1', connection_id: 'c1', occurred_at: '2026-01-01T00:00:00Z' } },
  },
};

describe('runtime notice registry', () => {
  it('keeps the deadline of the first live observation', () => {
    let now = 1000;
    const registry = new RuntimeNoticeRegistry('s', () => now);
    registry.observe(ready, 'live');
    now = 5000;
    registry.observe(ready, 'live');
    const message = registry.message(ready);
    expect(message?.runtimeNotice?.expiresAtMs).toBe(4000);
    expect(JSON.parse(JSON.stringify(message?.runtimeNotice))).not.toHaveProperty('expiresAtMs');
  });
  it('a notice first seen in a replay never shows', () => {
    const registry = new RuntimeNoticeRegistry('s', () => 0);
    registry.observe(ready, 'replay');
    registry.observe(ready, 'live');
    expect(registry.message(ready)?.runtimeNotice?.expiresAtMs).toBeUndefined();
  });
  it('an upgrade-failed event whose data says succeeded makes no notice', () => {
    const event = {
      payload: {
        event_type: 'agent_upgrade_failed',
        event_uuid: 'u',
        sender_id: 'agent:a1',
        timestamp: '2026-01-01T00:00:00Z',
        metadata: { schema_version: 'agent-upgrade@1', data: { status: 'succeeded', attempt_id: 't', desired_version: '2', agent_uuid: 'a1' } },
      },
    };
    expect(normalizeRuntimeNotice(event, 's')).toBeUndefined();
    event.payload.metadata.data.status = 'failed';
    expect(normalizeRuntimeNotice(event, 's')?.runtimeNotice).toMatchObject({ kind: 'agent_upgrade', state: 'failed' });
  });
  it('two retries of one run share one notice id', () => {
    const retry = (attempt: number) => ({
      type: 'agent_runtime_progress',
      payload: {
        event_uuid: `e${attempt}`,
        reply_run_id: 'r1',
        reply_to_message_uuid: 'q',
        metadata: { schema_version: 'agent-runtime-progress@1', status: 'retrying', data: { status: 'retrying', retry_attempt: attempt, max_retries: 3, reason: 'llm_timeout' } },
      },
    });
    expect(normalizeRuntimeNotice(retry(1), 's')?.id).toBe('agent-runtime-progress:r1');
    expect(normalizeRuntimeNotice(retry(2), 's')?.runtimeNotice).toMatchObject({ retryAttempt: 2, reason: 'llm_timeout' });
    expect(normalizeRuntimeNotice({ ...retry(1), payload: { ...retry(1).payload, session_uuid: 'other' } }, 's')).toBeUndefined();
  });
});

describe('runtime results', () => {
  it('a result posted against its request is stored under its event uuid', () => {
    const result = normalizeRuntimeResult({
      type: 'agent_runtime_result',
      payload: {
        event_uuid: 'ev',
        message_uuid: 'q',
        reply_to_message_uuid: 'q',
        sender_id: 'agent:a',
        metadata: { contract_version: 'agent_runtime_result.v2', data: { severity: 'warn', completed_items: ['one', { label: 'two', description: 'two' }, {}] } },
      },
    });
    expect(result?.messageUuid).toBe('ev');
    expect(result?.payload.severity).toBe('warning');
    expect(result?.payload.completed_items).toEqual([{ id: 'item-1', title: 'one' }, { id: 'item-2', title: 'two' }]);
  });
});

describe('subagents', () => {
  const lifecycle = (status: string, attempt: string, time: string) =>
    normalizeSubagentEvent({
      event_type: 'subagent_lifecycle',
      payload: { timestamp: time, metadata: { schema_version: 'subagent-lifecycle@2', data: { subagent_id: 's1', parent_message_uuid: 'q', status, attempt_id: attempt } } },
    })!;
  const progress = (attempt: string, summary: string) =>
    normalizeSubagentEvent({
      event_type: 'subagent_progress',
      payload: { metadata: { schema_version: 'subagent-progress@1', data: { authority_status: 'unverified', subagent_id: 's1', progress_id: `p-${summary}`, attempt_id: attempt, summary } } },
    })!;

  it('a running after completed of the same attempt is ignored; a newer attempt replaces it and clears progress', () => {
    let list: readonly SubagentRun[] = [];
    list = applySubagentEvent(list, lifecycle('running', 'a1', '2026-01-01T00:00:00Z'));
    list = applySubagentEvent(list, progress('a1', 'half'));
    list = applySubagentEvent(list, lifecycle('completed', 'a1', '2026-01-01T00:00:01Z'));
    const same = applySubagentEvent(list, lifecycle('running', 'a1', '2026-01-01T00:00:02Z'));
    expect(same).toBe(list);
    list = applySubagentEvent(list, lifecycle('running', 'a2', '2026-01-01T00:00:03Z'));
    expect(list[0]).toMatchObject({ status: 'running', attemptId: 'a2' });
    expect(list[0]?.progress).toBeUndefined();
  });
  it('progress of another attempt is ignored', () => {
    const list = applySubagentEvent([], lifecycle('running', 'a1', '2026-01-01T00:00:00Z'));
    expect(applySubagentEvent(list, progress('a9', 'x'))).toBe(list);
  });
});

describe('retry notices', () => {
  const retry = (attempt: number, state = 'retrying') => ({
    type: 'agent_runtime_progress',
    payload: {
      event_uuid: `e${attempt}`,
      reply_run_id: 'r1',
      reply_to_message_uuid: 'q',
      sender_id: 'agent:a',
      sequence: attempt,
      metadata: { schema_version: 'agent-runtime-progress@1', status: state, data: { status: state, retry_attempt: attempt, max_retries: 3 } },
    },
  });

  it('two retries of one run become one notice with both attempts in its history', () => {
    const first = normalizeRuntimeNotice(retry(1), 's')!;
    const second = normalizeRuntimeNotice(retry(2), 's')!;
    const merged = mergeLlmRetryNotices(first, second);
    expect(merged.runtimeNotice).toMatchObject({ kind: 'llm_retry', retryAttempt: 2 });
    expect(merged.llmRetryHistory?.map((entry) => entry.retryAttempt)).toEqual([1, 2]);
  });

  it('a notice whose run has completed is dismissed by reconciliation', () => {
    const notice = normalizeRuntimeNotice(retry(1), 's')!;
    const reasoning = {
      id: 'r',
      authorId: 'agent:a',
      content: { type: 'doc' as const, nodes: [] },
      createdAt: new Date(0),
      presentation: 'reasoning' as const,
      replyToMessageId: 'q',
      replyRuns: [{ id: 'r1', requestMessageUuid: 'q', targetAgentUuid: 'a', status: 'completed' as const, revision: 2, lastEventSequence: 9, queuedAt: '' }],
    };
    const result = reconcileLlmRetries([reasoning, notice]);
    expect(result[1]?.runtimeNotice).toMatchObject({ dismissed: true });
    expect(result[1]?.status).toBe('sent');
    expect(result[0]?.llmRetryHistory).toHaveLength(1);
    expect(reconcileLlmRetries(result)).toBe(result);
  });
});

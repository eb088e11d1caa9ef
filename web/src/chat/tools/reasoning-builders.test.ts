import { describe, expect, it } from 'vitest';
import { reasoningMessageId } from './reasoning-builder';
import { ReasoningBuilders } from './reasoning-builders';

const tool = (id: string, request: string, status: string, command = 'ls') => ({
  type: 'chat:agent_tool_call',
  payload: { sender_id: 'agent:a1', created_at: '2026-01-01T00:00:05Z', metadata: { tool_call_id: id, tool_name: 'shell', status, tool_call_content: command, reply_to_message_uuid: request } },
});
const lifecycle = (status: string, parent: string) => ({
  event_type: 'subagent_lifecycle',
  payload: { sender_id: 'agent:a1', timestamp: '2026-01-01T00:00:06Z', metadata: { schema_version: 'subagent-lifecycle@2', data: { subagent_id: 'sa', status, attempt_id: 'at1', parent_message_uuid: parent } } },
});
const progress = (id: string, summary: string, parent?: string) => ({
  event_type: 'subagent_progress',
  payload: {
    metadata: {
      schema_version: 'subagent-progress@1',
      data: { subagent_id: 'sa', progress_id: id, attempt_id: 'at1', authority_status: 'unverified', summary, ...(parent ? { parent_message_uuid: parent } : {}) },
    },
  },
});

describe('ReasoningBuilders', () => {
  it('keeps one builder per request and folds its tool calls into one reasoning message', () => {
    const builders = new ReasoningBuilders();
    builders.applyEvent(tool('t1', 'r1', 'running'));
    builders.applyEvent(tool('t2', 'r2', 'running', 'pwd'));
    const message = builders.applyEvent(tool('t1', 'r1', 'completed'));
    expect(message).toMatchObject({ id: reasoningMessageId('r1'), presentation: 'reasoning', replyToMessageId: 'r1', status: 'streaming' });
    expect(message?.content.nodes).toEqual([expect.objectContaining({ type: 'tool_call', toolCallId: 't1', status: 'completed' })]);
    expect(builders.get('r2')?.content().nodes).toEqual([expect.objectContaining({ toolCallId: 't2', status: 'active' })]);
  });

  it('a progress event without a parent goes to the builder that holds its subagent', () => {
    const builders = new ReasoningBuilders();
    builders.applyEvent(lifecycle('running', 'r1'));
    expect(builders.applyEvent(progress('p1', 'first', 'r1'))?.subagents?.[0]?.progress?.summary).toBe('first');
    const next = builders.applyEvent(progress('p1', 'first, refined'));
    expect(next?.subagents?.[0]?.progress?.summary).toBe('first, refined');
    expect(builders.applyEvent(progress('p9', 'orphan'))).toBeUndefined();
  });

  it('finalizing one request settles its active calls; finalizing all settles the others as sent', () => {
    const builders = new ReasoningBuilders();
    builders.applyEvent(tool('t1', 'r1', 'running'));
    builders.applyEvent(tool('t2', 'r2', 'running', 'pwd'));
    const all = builders.finalizeAll('r2');
    expect(all.map((message) => message.id)).toEqual([reasoningMessageId('r2'), reasoningMessageId('r1')]);
    expect(all.map((message) => message.status)).toEqual(['sent', 'sent']);
    expect(all[1]?.content.nodes[0]).toMatchObject({ status: 'completed' });
    expect(builders.finalize('r-none')).toBeUndefined();
    builders.applyEvent(tool('t3', 'r3', 'running'));
    expect(builders.finalize('r3', 'failed')?.content.nodes[0]).toMatchObject({ status: 'failed' });
  });
});

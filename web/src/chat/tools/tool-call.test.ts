import { describe, expect, it } from 'vitest';
import { ReasoningBuilder, ToolCallCatalogue } from './reasoning-builder';
import { normalizeToolCallEvent, normalizeToolCallStatus } from './tool-call';
import { mergeToolCallNodes, toolCallToNode } from './tool-call-node';

const toolEvent = (metadata: Record<string, unknown>, content?: string) => ({
  type: 'chat:agent_tool_call',
  payload: { sender_id: 'agent:a', content, metadata: { tool_call_id: 't1', tool_name: 'grep', reply_to_message_uuid: 'q', ...metadata } },
});

describe('tool calls', () => {
  it.each([
    ['pending', 'waiting_approval'],
    ['cancelled', 'canceled'],
    ['weird', undefined],
  ])('status %s', (raw, expected) => expect(normalizeToolCallStatus(raw)).toBe(expected));

  it('an approval request waits with the three actions', () => {
    const call = normalizeToolCallEvent(toolEvent({ status: 'pending', tool_event_kind: 'approval_request', approval_id: 'x' }));
    expect(call?.status).toBe('waiting_approval');
    expect(call?.approval).toMatchObject({ state: 'pending', availableActions: ['approve', 'approve_for_1h', 'reject'] });
  });

  it('a decision with a ttl is approved for an hour', () => {
    const call = normalizeToolCallEvent(toolEvent({ status: 'running', tool_event_kind: 'approval_decision', approval_id: 'x', auto_approve_ttl_seconds: 3600 }));
    expect(call?.approval?.state).toBe('approved_for_1h');
    expect(call?.status).toBe('approved');
  });

  it('requires sender, status and id', () => {
    expect(normalizeToolCallEvent(toolEvent({ status: 'nope' }))).toBeUndefined();
    expect(normalizeToolCallEvent({ type: 'chat:agent_tool_call', payload: { metadata: { status: 'running', tool_call_id: 't' } } })).toBeUndefined();
  });

  it('a late completed copy keeps a pending approval', () => {
    const pending = toolCallToNode(normalizeToolCallEvent(toolEvent({ status: 'pending', tool_event_kind: 'approval_request', approval_id: 'x' }))!, 'Tool');
    const done = toolCallToNode(normalizeToolCallEvent(toolEvent({ status: 'completed', tool_metadata: { approval_required: 'yes' } }, 'out'))!, 'Tool');
    const merged = mergeToolCallNodes(pending, done);
    expect(merged.approval?.state).toBe('pending');
    expect(merged.output).toBe('out');
  });

  it('a long title is cut to 69 characters and an ellipsis', () => {
    const node = toolCallToNode(normalizeToolCallEvent(toolEvent({ status: 'completed', tool_call_content: 'x'.repeat(100) }))!, 'Tool');
    expect(node.title).toBe(`${'x'.repeat(69)}...`);
  });

  it('a retried call with the same tool and command cancels the earlier active one', () => {
    const catalogue = new ToolCallCatalogue();
    catalogue.apply(normalizeToolCallEvent(toolEvent({ status: 'running', tool_call_content: 'grep foo' }))!);
    catalogue.apply(normalizeToolCallEvent(toolEvent({ status: 'running', tool_call_id: 't2', tool_call_content: 'grep foo' }))!);
    expect(catalogue.nodes().map((node) => node.status)).toEqual(['cancelled', 'active']);
  });

  it('repair_required wins and drops the approval', () => {
    const a = toolCallToNode(normalizeToolCallEvent(toolEvent({ status: 'pending', tool_event_kind: 'approval_request', approval_id: 'x' }))!, 'Tool');
    const b = toolCallToNode(normalizeToolCallEvent(toolEvent({ status: 'repair_required' }, 'diagnostic'))!, 'Tool');
    const merged = mergeToolCallNodes(a, b);
    expect(merged).toMatchObject({ status: 'repair_required', output: 'diagnostic' });
    expect(merged.approval).toBeUndefined();
  });
});

describe('reasoning builder', () => {
  it('a final thinking completes active calls; commentary joins the text', () => {
    const builder = new ReasoningBuilder('q', { authorId: 'agent:a', createdAt: new Date(0) });
    builder.applyToolCall(normalizeToolCallEvent(toolEvent({ status: 'running', commentary: 'Looking' }))!);
    expect(builder.toMessage().status).toBe('streaming');
    builder.applyThinking({ authorId: 'agent:a', content: { type: 'doc', nodes: [] }, createdAt: new Date(), final: true, finishReason: 'completed' });
    const message = builder.toMessage();
    expect(message.status).toBe('sent');
    expect(message.id).toBe('chat-live-replay-reasoning:q');
    expect(message.content.nodes.map((node) => node.type)).toEqual(['markdown', 'tool_call']);
  });
});

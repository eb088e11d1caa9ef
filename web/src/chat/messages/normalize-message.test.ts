import { describe, expect, it } from 'vitest';
import { mergeDocuments, documentOf, paragraph } from './content-document';
import { stripImagePlaceholders } from './image-placeholders';
import { mentionedTargetIdsOf, parseMentionEntities } from './mentions';
import { normalizeCancelResult, normalizeFormalMessage, normalizeLiveMessage, normalizeSessionSummary, normalizeThinkingEvent } from './normalize-message';
import { CONTENT_MAX_NODES } from './read-content-document';
import { contentFromWireText } from './wire-text';

const agentEvent = (payload: Record<string, unknown>, type = 'chat:agent') => ({ type, payload });

describe('contentFromWireText', () => {
  it('an agent max_messages JSON shows its summary and fails; a user sees it as typed', () => {
    const text = JSON.stringify({ stop_reason: 'max_messages', summary: ' Partial answer ' });
    expect(contentFromWireText('agent:a', text)).toEqual({ content: documentOf({ type: 'markdown', text: 'Partial answer' }), failed: true });
    expect(contentFromWireText('user:u', text).content.nodes).toEqual([{ type: 'paragraph', text }]);
  });
  it('agent JSON becomes an indented code block; user JSON stays a paragraph', () => {
    expect(contentFromWireText('agent:a', '[1,2]').content.nodes).toEqual([{ type: 'code', code: '[\n  1,\n  2\n]', language: 'json' }]);
    expect(contentFromWireText('user:u', '[1,2]').content.nodes[0]?.type).toBe('paragraph');
  });
  it.each([
    [65_536, false],
    [65_537, true],
  ])('a report of %i source bytes is refused: %s', (bytes, refused) => {
    const ui_report = { schema_version: 'vorn-ui-report@1', format: 'openui-lang', library_id: 'vorn-report', library_version: '1', source: 'x'.repeat(bytes) };
    const { content } = contentFromWireText('agent:a', '# Report', undefined, { ui_report });
    expect(content.reportEnvelopeRejected === true).toBe(refused);
    expect(content.nodes[0]?.type).toBe(refused ? 'markdown' : 'openui_report');
  });
  it('the declared format wins over the author', () => {
    expect(contentFromWireText('agent:a', 'x', { format: 'text/plain' }).content.nodes[0]?.type).toBe('paragraph');
    expect(contentFromWireText('user:u', 'x', undefined, { format: 'md' }).content.nodes[0]?.type).toBe('markdown');
  });
});

describe('stripImagePlaceholders', () => {
  const attachments = [{ kind: 'internal_asset' as const, assetUuid: 'a1', name: 'cat.png', type: 'image' as const }];
  it.each([
    ['see [image:cat.png] here', 'see here'],
    ['[image:cat.png] first', 'first'],
    ['last [image:a1]', 'last'],
  ])('%s', (text, expected) => {
    expect(stripImagePlaceholders(documentOf(paragraph(text)), attachments).nodes).toEqual([paragraph(expected)]);
  });
  it('removes a node that is only the placeholder', () => {
    expect(stripImagePlaceholders(documentOf(paragraph('[image:cat.png]')), attachments).nodes).toEqual([]);
  });
});

describe('mergeDocuments', () => {
  it.each([
    ['extension replaces', ['ab'], ['abc'], ['abc']],
    ['equal text skipped', ['ab'], ['ab'], ['ab']],
    ['prefix skipped', ['abc'], ['ab'], ['abc']],
    ['different appended', ['ab'], ['x'], ['ab', 'x']],
  ])('%s', (_name, base, addition, expected) => {
    const merged = mergeDocuments(documentOf(...base.map(paragraph)), documentOf(...addition.map(paragraph)));
    expect(merged.nodes.map((node) => (node as { text: string }).text)).toEqual(expected);
  });
});

describe('mentions', () => {
  const metadata = {
    entities: [
      { type: 'mention', target_id: 'a1', target_kind: 'agent', start_utf16: 0, end_utf16: 3 },
      { type: 'mention', target_id: 'user:u1', target_kind: 'user', start_utf16: 4, end_utf16: 7 },
      { type: 'reference', target_id: 'd1', target_kind: 'dashboard', start_utf16: 8, end_utf16: 9 },
      { type: 'reference', target_id: 'x', target_kind: 'agent', start_utf16: 8, end_utf16: 9 },
      { type: 'mention', target_id: 'a1', target_kind: 'agent', start_utf16: 3, end_utf16: 3 },
    ],
  };
  it('keeps valid entities only', () => expect(parseMentionEntities(metadata).map((e) => e.targetId)).toEqual(['a1', 'user:u1', 'd1']));
  it('mentioned targets are prefixed and unique', () => expect(mentionedTargetIdsOf(metadata)).toEqual(['agent:a1', 'user:u1']));
  it('falls back to mentioned_target_ids without entities', () => expect(mentionedTargetIdsOf({ mentioned_target_ids: ['a', '', 3] })).toEqual(['a']));
});

describe('normalizeLiveMessage', () => {
  it('hides echoes and bot results', () => {
    expect(normalizeLiveMessage(agentEvent({ sender_id: 'system:bot-result', content: 'x' }))).toBeUndefined();
    expect(normalizeLiveMessage(agentEvent({ sender_id: 'user:u', content: 'ok', metadata: { approval_id: 'a', tool_approval_action: 'approve' } }))).toBeUndefined();
    expect(normalizeLiveMessage(agentEvent({ sender_id: 'user:u', content: 'x', metadata: { plan_interaction_action: 'go' } }))).toBeUndefined();
  });
  it('an agent reply becomes a summary', () => {
    const message = normalizeLiveMessage(agentEvent({ sender_id: 'agent:a', content: 'hi', message_uuid: 'm1', reply_to_uuid: 'q1' }));
    expect(message).toMatchObject({ id: 'm1', presentation: 'summary', status: 'sent', replyToMessageId: 'q1' });
  });
  it('mock values count as absent', () => {
    expect(normalizeLiveMessage(agentEvent({ sender_id: 'mock_value', content: 'x' }))).toBeUndefined();
    expect(normalizeLiveMessage(agentEvent({ sender_id: 'agent:a', content: 'mock_value' }))).toBeUndefined();
  });
});

describe('normalizeFormalMessage', () => {
  it('never takes a user message and reads request and run', () => {
    expect(normalizeFormalMessage(agentEvent({ sender_id: 'user:u', content: 'x' }))).toBeUndefined();
    const formal = normalizeFormalMessage(agentEvent({ sender_id: 'agent:a', content: 'x', metadata: { reply_run_id: 'r', request_message_uuid: 'q', presentation: 'summary' } }));
    expect(formal).toMatchObject({ replyRunId: 'r', requestMessageId: 'q', hasExplicitPresentation: true, presentation: 'summary' });
  });
});

describe('other normalisers', () => {
  it('a session summary without sender is authored by the code master', () => {
    const summary = normalizeSessionSummary({ type: 'session_summary', payload: { event_uuid: 'e', content: 'done' } });
    expect(summary).toMatchObject({ authorId: 'skill-code-master', id: 'e', presentation: 'summary', status: 'sent' });
  });
  it('a failed summary shows its error', () => {
    const summary = normalizeSessionSummary({ type: 'session_summary', payload: { event_uuid: 'e', metadata: { status: 'failed', error_message: 'boom', data: { summary: 's' } } } });
    expect(summary?.content.nodes[0]).toEqual({ type: 'markdown', text: 'boom' });
    expect(summary?.status).toBe('failed');
  });
  it('a JSON summary is drawn as a runtime result that may continue', () => {
    const summary = normalizeSessionSummary({ type: 'session_summary', payload: { event_uuid: 'e', content: JSON.stringify({ title: 'T', blocker_items: ['b'] }) } });
    const node = summary?.content.nodes[0];
    expect(node?.type).toBe('agent_render');
    expect(node && node.type === 'agent_render' ? node.spec.elements.agent_runtime_result?.props : undefined).toMatchObject({
      canContinueFromStream: true,
      result: { title: 'T', blocker_items: [{ id: 'item-1', title: 'b' }] },
    });
  });
  it.each([
    ['stop', 'completed'],
    ['canceled', 'cancelled'],
    ['error', 'failed'],
    ['length', 'length'],
  ])('thinking finish reason %s -> %s', (raw, expected) => {
    expect(normalizeThinkingEvent({ type: 'chat:agent_thinking', payload: { sender_id: 'agent:a', content: 't', metadata: { final: true, finish_reason: raw } } })?.finishReason).toBe(expected);
  });
  it.each([
    ['canceled', 'cancelled'],
    ['failed', 'failed'],
    ['pending', undefined],
  ])('cancel status %s', (raw, expected) => {
    expect(normalizeCancelResult({ type: 'message_cancel_result', payload: { metadata: { cancel_status: raw, target_message_uuid: 'q' } } })?.cancelStatus).toBe(expected);
  });
});

describe('malformed content documents', () => {
  const withDocument = (nodes: unknown[], sender = 'agent:a') =>
    agentEvent({ message_uuid: 'm', sender_id: sender, content: 'the text', render_document: { type: 'doc', nodes } });

  it.each([
    ['a render node without spec', [{ type: 'agent_render', schema: 'json-render', version: '1.0' }]],
    ['a render node whose spec has no elements', [{ type: 'agent_render', spec: { root: 'r' } }]],
    ['a render node whose element has no props', [{ type: 'agent_render', spec: { root: 'r', elements: { r: { type: 'Unknown' } } } }]],
    ['a render node whose child names a prototype member', [{ type: 'agent_render', spec: { root: 'r', elements: { r: { type: 'X', props: {}, children: ['constructor', 'toString'] } } } }]],
    ['a render node whose root names a prototype member', [{ type: 'agent_render', spec: { root: '__proto__', elements: {} } }]],
  ])('%s is read as absent: the message shows its text', (_name, nodes) => {
    for (const normalize of [normalizeLiveMessage, normalizeFormalMessage]) {
      expect(normalize(withDocument(nodes))?.content.nodes).toEqual([{ type: 'markdown', text: 'the text' }]);
    }
    const thinking = { type: 'chat:agent_thinking', payload: { sender_id: 'agent:a', content: 'the text', render_document: { type: 'doc', nodes } } };
    expect(normalizeThinkingEvent(thinking)?.content.nodes).toEqual([{ type: 'markdown', text: 'the text' }]);
  });

  it('a document of which no node can be read gives way to the text', () => {
    expect(normalizeLiveMessage(withDocument([{ type: 'paragraph', text: 42 }, { type: 'code' }]))?.content.nodes).toEqual([{ type: 'markdown', text: 'the text' }]);
  });

  it('nodes with fields of the wrong type are left out, well-formed ones kept', () => {
    const nodes = [
      { type: 'paragraph', text: 42 },
      { type: 'code' },
      { type: 'tool_call', toolCallId: 't', status: 'exploded' },
      { type: 'list', items: ['a', 3, null] },
      { type: 'markdown', text: 'kept' },
      { type: 'mystery', text: 'x' },
    ];
    expect(normalizeLiveMessage(withDocument(nodes))?.content.nodes).toEqual([{ type: 'list', items: ['a'] }, { type: 'markdown', text: 'kept' }]);
  });

  it('a render spec keeps no prototype keys and no values nested past its bound', () => {
    let deep: unknown = 'bottom';
    for (let i = 0; i < 10_000; i += 1) deep = { next: deep };
    const props = JSON.parse('{"__proto__":{"polluted":true},"title":"T"}') as Record<string, unknown>;
    props.deep = deep;
    const spec = { root: 'r', elements: { r: { type: 'AgentPlanCard', props, children: [] } } };
    const content = normalizeLiveMessage(withDocument([{ type: 'agent_render', spec }]))?.content;
    const node = content?.nodes[0];
    expect(node?.type).toBe('agent_render');
    const readProps = node?.type === 'agent_render' ? node.spec.elements.r?.props : undefined;
    expect(Object.getPrototypeOf(readProps)).toBe(Object.prototype);
    expect(Object.keys(readProps ?? {})).toEqual(['title', 'deep']);
    expect(() => JSON.stringify(content)).not.toThrow();
  });
});

describe('agent-to-agent calls of a live message', () => {
  const call = (status: string, updatedAt: string) => ({
    event_type: 'a2a_call',
    payload: { message_uuid: 'req', metadata: { schema_version: 'a2a-call@1', data: { call_id: 'c1', status, target: 'agent:b', target_display_name: 'B', updated_at: updatedAt } } },
  });
  it('come from its agent events, merged by id', () => {
    const event = agentEvent({
      message_uuid: 'm',
      sender_id: 'agent:a',
      content: 'answer',
      reply_to_uuid: 'req',
      agent_events: [call('running', '2026-01-01T00:00:01Z'), call('completed', '2026-01-01T00:00:02Z'), call('queued', '2026-01-01T00:00:03Z'), { type: 'a2a_call' }],
    });
    expect(normalizeLiveMessage(event)?.a2aCalls).toEqual([
      { callId: 'c1', sourceMessageUuid: 'req', status: 'completed', target: 'agent:b', targetDisplayName: 'B', updatedAt: '2026-01-01T00:00:02Z' },
    ]);
  });
  it('a message without calls has none', () => {
    expect(normalizeLiveMessage(agentEvent({ message_uuid: 'm', sender_id: 'agent:a', content: 'x' }))).not.toHaveProperty('a2aCalls');
  });
});

describe('times out of range', () => {
  it.each([8.64e15 + 1, -8.64e15 - 1, 1e300, '+275760-09-13T00:00:00.001Z'])('a created_at of %s reads as absent, never an invalid date', (createdAt) => {
    const before = Date.now();
    const message = normalizeLiveMessage(agentEvent({ message_uuid: 'm', sender_id: 'agent:a', content: 'x', created_at: createdAt }));
    expect(message?.createdAt.getTime()).toBeGreaterThanOrEqual(before);
  });
  it('a numeric time in range is kept', () => {
    expect(normalizeLiveMessage(agentEvent({ message_uuid: 'm', sender_id: 'agent:a', content: 'x', created_at: 1_767_225_600_000 }))?.createdAt.toISOString()).toBe('2026-01-01T00:00:00.000Z');
  });
});

describe('oversized documents', () => {
  it('reads only the first nodes of a huge render document', () => {
    const nodes = Array.from({ length: 50_000 }, (_, i) => ({ type: 'paragraph', text: `line ${i}` }));
    const message = normalizeLiveMessage(agentEvent({ message_uuid: 'm', sender_id: 'agent:a', render_document: { type: 'doc', nodes } }));
    expect(message?.content.nodes).toHaveLength(CONTENT_MAX_NODES);
    expect(message?.content.nodes.at(-1)).toEqual({ type: 'paragraph', text: `line ${CONTENT_MAX_NODES - 1}` });
  });

  it('merging two documents of the largest size keeps each distinct node once', () => {
    const doc = (offset: number) => documentOf(...Array.from({ length: CONTENT_MAX_NODES }, (_, i) => ({ type: 'code' as const, code: `${offset + i}` })));
    const merged = mergeDocuments(mergeDocuments(doc(0), doc(0)), doc(CONTENT_MAX_NODES / 2));
    expect(merged.nodes).toHaveLength(CONTENT_MAX_NODES * 1.5);
  });
});

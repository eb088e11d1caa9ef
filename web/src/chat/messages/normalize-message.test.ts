import { describe, expect, it } from 'vitest';
import { mergeDocuments, documentOf, paragraph } from './content-document';
import { stripImagePlaceholders } from './image-placeholders';
import { mentionedTargetIdsOf, parseMentionEntities } from './mentions';
import { normalizeCancelResult, normalizeFormalMessage, normalizeLiveMessage, normalizeSessionSummary, normalizeThinkingEvent } from './normalize-message';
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

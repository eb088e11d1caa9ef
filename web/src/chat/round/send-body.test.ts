import { describe, expect, it } from 'vitest';
import type { ChatParticipant } from '../helpers/participants';
import { documentOf, paragraph } from '../messages/content-document';
import { planApprovalMessage, planInputResponseMessage, planInteractionMessage, planStepActionMessage, toolApprovalMessage } from './action-messages';
import type { ChatSendPayload } from './chat-send-payload';
import { buildSessionMessageBody } from './send-body';

const agent = (id: string): ChatParticipant => ({ id: `agent:${id}`, type: 'skill', agentUuid: id, name: id, title: id, mentionKey: id });
const user: ChatParticipant = { id: 'u1', type: 'member', name: 'U', title: 'U', mentionKey: 'u1' };

function payload(overrides: Partial<ChatSendPayload> = {}): ChatSendPayload {
  const text = overrides.text ?? 'hello';
  return { text, content: documentOf(paragraph(text)), mentionedTargetIds: [], mentionEntities: [], attachments: [], ...overrides };
}

describe('message send body', () => {
  it('a plain question without agents goes to the code master as a broadcast', () => {
    const body = buildSessionMessageBody(payload(), []);
    expect(body).toEqual({
      content: 'hello',
      metadata: {
        mentioned_target_ids: [],
        ui_report_capability: 'v1',
        model_intelligence: 'auto',
        session_message_type: 'broadcast',
        target_agent_uuids: [],
        target_skill_id: 'skill-code-master',
      },
    });
    expect(Object.keys(body)).toEqual(['content', 'metadata']);
  });

  it('a mention of an agent directs the message to it', () => {
    const text = '@ops look';
    const body = buildSessionMessageBody(
      payload({
        text,
        mentionedTargetIds: ['agent:a2'],
        mentionEntities: [
          { entityType: 'mention', targetId: 'a2', targetKind: 'agent', startUtf16: 0, endUtf16: 4 },
          { entityType: 'reference', targetId: 'd1', targetKind: 'dashboard', startUtf16: 5, endUtf16: 9, dataName: 'look' },
        ],
        targetSkillId: 'agent:a2',
      }),
      [agent('a1'), agent('a2'), user],
    );
    const metadata = body.metadata as Record<string, unknown>;
    expect(Object.keys(metadata)).toEqual([
      'entities',
      'mention_all',
      'session_mode',
      'classification_reason',
      'mentioned_agent_uuids',
      'mentioned_target_ids',
      'ui_report_capability',
      'model_intelligence',
      'session_message_type',
      'target_agent_uuids',
      'target_skill_id',
    ]);
    expect(metadata).toMatchObject({
      entities: [{ end_utf16: 4, start_utf16: 0, target_id: 'a2', target_kind: 'agent', type: 'mention' }],
      mention_all: false,
      session_mode: 'multi_participant',
      classification_reason: 'mentioned_agents',
      mentioned_agent_uuids: ['a2'],
      mentioned_target_ids: ['agent:a2'],
      session_message_type: 'directed',
      target_agent_uuids: ['a2'],
      target_skill_id: 'agent:a2',
    });
  });

  it('a reference without "@" is not sent, and neither is mention_all', () => {
    const metadata = buildSessionMessageBody(
      payload({ text: 'see dash', mentionEntities: [{ entityType: 'reference', targetId: 'd', targetKind: 'dashboard', startUtf16: 4, endUtf16: 8 }] }),
      [],
    ).metadata as Record<string, unknown>;
    expect(metadata).not.toHaveProperty('entities');
    expect(metadata).not.toHaveProperty('mention_all');
  });

  it('attachments travel in the metadata and images as content parts', () => {
    const body = buildSessionMessageBody(
      payload({
        text: '  ',
        attachments: [
          { kind: 'internal_asset', assetUuid: 'img1', contentType: 'image/png', name: 'a.png', size: 3, type: 'image' },
          { kind: 'internal_asset', assetUuid: 'f1', name: 'b.txt', type: 'file' },
          { kind: 'external_media', channelUuid: 'c', key: 'k', platform: 'p', type: 'file' },
        ],
      }),
      [],
    );
    expect(Object.keys(body)).toEqual(['content', 'content_parts', 'metadata']);
    expect(body.content_parts).toEqual([
      { type: 'image_asset', asset: { asset_uuid: 'img1', content_type: 'image/png', kind: 'internal_asset', name: 'a.png', size: 3, type: 'image' } },
    ]);
    expect(JSON.parse(JSON.stringify((body.metadata as Record<string, unknown>).attachments))).toEqual([
      { asset_uuid: 'img1', content_type: 'image/png', kind: 'internal_asset', name: 'a.png', size: 3, type: 'image' },
      { asset_uuid: 'f1', kind: 'internal_asset', name: 'b.txt', type: 'file' },
      { channel_uuid: 'c', key: 'k', kind: 'external_media', platform: 'p', type: 'file' },
    ]);
  });

  it('the model choice, plan mode, reply and task travel as the body says', () => {
    const body = buildSessionMessageBody(
      payload({
        model_intelligence: 'pro',
        model_config: { model: 'auto:advanced', reasoning: { effort: 'high', enabled: true } },
        planMode: 'plan',
        replyToMessageId: 'm0',
        lantrelTask: { taskUuid: 't1', agentUuid: 'a9' },
      }),
      [agent('a1')],
      undefined,
      { clientRequestId: 'msg-1' },
    );
    expect(Object.keys(body)).toEqual(['content', 'model_config', 'metadata', 'reply_to_uuid', 'client_request_id']);
    expect(body.model_config).toEqual({ model: 'auto:advanced', reasoning: { effort: 'high', enabled: true } });
    expect(body.metadata).toMatchObject({
      plan_action: 'start',
      model_intelligence: 'pro',
      session_message_type: 'directed',
      target_agent_uuids: ['a9'],
      target_skill_id: 'agent:a1',
      lantrel_task: { task_uuid: 't1' },
    });
  });

  it('a "/" skill request targets the only agent; with two it is a broadcast', () => {
    const requestedSkills = [{ order: 1, skillName: 'triage', taskSpanText: 'do it' }];
    const one = buildSessionMessageBody(payload({ requestedSkills }), [agent('a1')]).metadata as Record<string, unknown>;
    expect(one).toMatchObject({ requested_skills: [{ order: 1, skill_name: 'triage', task_span_text: 'do it' }], session_message_type: 'directed', target_agent_uuids: ['a1'] });
    const two = buildSessionMessageBody(payload({ requestedSkills }), [agent('a1'), agent('a2')]).metadata as Record<string, unknown>;
    expect(two).toMatchObject({ session_message_type: 'broadcast', target_agent_uuids: [] });
  });
});

describe('action messages', () => {
  it.each([
    ['approve', 'approve tool call', {}],
    ['approve_for_1h', 'approve tool call for 1 hour', { tool_approval_ttl_seconds: 3600 }],
    ['reject', 'reject tool call', {}],
  ] as const)('tool approval %s', (action, content, extra) => {
    expect(toolApprovalMessage(' ap1 ', action)).toEqual({ content, metadata: { approval_id: 'ap1', tool_approval_action: action, ...extra } });
  });
  it('a blank approval id is refused', () => expect(() => toolApprovalMessage(' ', 'approve')).toThrow('approval_id_required'));

  it('plan approval uses the label, keeps the comment as reason', () => {
    const message = planApprovalMessage({ action: 'revise', comment: ' more detail ', planId: ' p1 ', planRevision: 2 }, (key) => `T(${key})`);
    expect(message).toEqual({
      content: 'T(planRuntimeAction.revise)',
      metadata: { reason: 'more detail', plan_action: 'revise', plan_id: 'p1', plan_revision: 2 },
    });
    expect(() => planApprovalMessage({ action: 'approve', planId: 'p', planRevision: 0 })).toThrow('plan_approval_required');
  });

  it('plan interaction, input response and step action carry their protocols', () => {
    expect(planInteractionMessage({ action: { id: 'go' }, schemaId: 's', values: { f: 1 }, planId: 'p', planRevision: 3 })).toEqual({
      content: 'go',
      metadata: { interaction_schema_id: 's', interaction_values: { f: 1 }, plan_id: 'p', plan_revision: 3, plan_interaction_action: 'go' },
    });
    const input = planInputResponseMessage({ answers: [{ questionId: 'q', optionId: 'o' }], requestId: 'r' });
    expect(input.content).toBe('o');
    expect(input.metadata).toMatchObject({ event_type: 'plan_input_response', protocol: 'plan-input@1', run_id: 'run_r', request_id: 'r' });
    expect(String(input.metadata.event_id)).toMatch(/^plan_input_[0-9a-f_]+$/);
    expect(() => planInputResponseMessage({ answers: [{ questionId: 'q', optionId: 'o', text: 't' }], requestId: 'r' })).toThrow('plan_input_response_required');
    const step = planStepActionMessage({ action: 'continue', itemId: 'i', planId: 'p', revision: 1, runId: 'r', sectionId: 's', stepSequence: 4 });
    expect(step.content).toBe('Continue plan step.');
    expect(step.metadata).toMatchObject({ protocol: 'plan-step-action@1', seq: 5, event_type: 'plan_step_action' });
  });
});

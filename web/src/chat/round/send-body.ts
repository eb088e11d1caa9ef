import { attachmentToWire } from '../helpers/attachments';
import { normalizeModelIntelligence } from '../helpers/model-intelligence';
import { participantAgentUuid, resolveTargetSkillId, type ChatParticipant } from '../helpers/participants';
import type { MentionEntity } from '../messages/mentions';
import type { ChatSendPayload } from './chat-send-payload';

function startsWithAt(text: string, entity: MentionEntity): boolean {
  return text.charAt(entity.startUtf16) === '@';
}

function withoutAgentPrefix(id: string): string {
  return id.startsWith('agent:') ? id.slice('agent:'.length) : id;
}

/** Agents named with "@": unique, trimmed, never data references. */
export function mentionedAgentUuids(payload: ChatSendPayload): string[] {
  const ids: string[] = [];
  for (const entity of payload.mentionEntities) {
    if (entity.entityType === 'reference' || entity.targetKind !== 'agent' || !startsWithAt(payload.text, entity)) continue;
    const id = withoutAgentPrefix(entity.targetId.trim());
    if (id && !ids.includes(id)) ids.push(id);
  }
  return ids;
}

function requestedSkillsOf(payload: ChatSendPayload) {
  return (payload.requestedSkills ?? []).filter((skill) => skill.skillName.trim() !== '');
}

export function targetAgentUuidsOf(payload: ChatSendPayload, participants: readonly ChatParticipant[]): string[] {
  if (payload.lantrelTask) return [payload.lantrelTask.agentUuid];
  const mentioned = mentionedAgentUuids(payload);
  if (mentioned.length > 0) return mentioned;
  if (requestedSkillsOf(payload).length === 0) return [];
  const agents = participants.map(participantAgentUuid).filter((uuid): uuid is string => uuid !== undefined);
  return agents.length === 1 ? agents : [];
}

export function roundTargetSkillId(payload: ChatSendPayload, participants: readonly ChatParticipant[]): string {
  return resolveTargetSkillId(payload.targetSkillId, participants, payload.mentionedTargetIds);
}

export function buildSessionMessageMetadata(
  payload: ChatSendPayload,
  participants: readonly ChatParticipant[],
  targetSkillId: string = roundTargetSkillId(payload, participants),
): Record<string, unknown> {
  const metadata: Record<string, unknown> = {};
  if (payload.attachments.length > 0) metadata.attachments = payload.attachments.map(attachmentToWire);
  const entities = payload.mentionEntities
    .filter((entity) => startsWithAt(payload.text, entity))
    .map((entity) => ({
      end_utf16: entity.endUtf16,
      start_utf16: entity.startUtf16,
      target_id: entity.targetId,
      target_kind: entity.targetKind,
      type: entity.entityType === 'reference' ? 'reference' : 'mention',
    }));
  if (entities.length > 0) {
    metadata.entities = entities;
    metadata.mention_all = false;
  }
  const skills = requestedSkillsOf(payload);
  if (skills.length > 0) {
    metadata.requested_skills = skills.map((skill) => ({
      order: skill.order,
      ...(skill.skillAlias ? { skill_alias: skill.skillAlias } : {}),
      skill_name: skill.skillName,
      ...(skill.taskSpanText ? { task_span_text: skill.taskSpanText } : {}),
    }));
  }
  if (participants.length > 1) metadata.session_mode = 'multi_participant';
  const mentioned = mentionedAgentUuids(payload);
  if (mentioned.length > 0) {
    metadata.classification_reason = 'mentioned_agents';
    metadata.mentioned_agent_uuids = mentioned;
  }
  if (payload.planMode === 'plan') metadata.plan_action = 'start';
  metadata.mentioned_target_ids = [...payload.mentionedTargetIds];
  metadata.ui_report_capability = 'v1';
  metadata.model_intelligence = normalizeModelIntelligence(payload.model_intelligence);
  const targets = targetAgentUuidsOf(payload, participants);
  metadata.session_message_type = targets.length > 0 ? 'directed' : 'broadcast';
  metadata.target_agent_uuids = targets;
  metadata.target_skill_id = targetSkillId;
  if (payload.lantrelTask) metadata.lantrel_task = { task_uuid: payload.lantrelTask.taskUuid };
  return metadata;
}

export function buildSessionMessageBody(
  payload: ChatSendPayload,
  participants: readonly ChatParticipant[],
  targetSkillId?: string,
  options: { clientRequestId?: string } = {},
): Record<string, unknown> {
  const body: Record<string, unknown> = { content: payload.text };
  if (payload.model_config) body.model_config = payload.model_config;
  const images = payload.attachments.filter((attachment) => attachment.kind === 'internal_asset' && attachment.type === 'image');
  if (images.length > 0) {
    const parts: Record<string, unknown>[] = [];
    if (payload.text.trim() !== '') parts.push({ type: 'text', text: payload.text });
    for (const image of images) {
      if (image.kind !== 'internal_asset') continue;
      parts.push({
        type: 'image_asset',
        asset: {
          asset_uuid: image.assetUuid,
          ...(image.contentType !== undefined ? { content_type: image.contentType } : {}),
          kind: 'internal_asset',
          ...(image.name !== undefined ? { name: image.name } : {}),
          ...(image.size !== undefined ? { size: image.size } : {}),
          type: 'image',
        },
      });
    }
    body.content_parts = parts;
  }
  body.metadata = buildSessionMessageMetadata(payload, participants, targetSkillId);
  if (payload.replyToMessageId) body.reply_to_uuid = payload.replyToMessageId;
  if (options.clientRequestId) body.client_request_id = options.clientRequestId;
  return body;
}

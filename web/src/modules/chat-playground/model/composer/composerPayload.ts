import {
  documentOf,
  emptyDocument,
  modelIntelligenceToModelConfig,
  paragraph,
  participantAgentUuid,
  type ChatSendPayload,
  type MentionEntity,
  type MessageAttachment,
  type ModelIntelligence,
  type ModelReasoning,
  type PendingAttachment,
  type RequestedSkill,
} from '../../../../chat';
import type { MentionToken } from './mentionScanner';

const SPAN_TRIM = /^[\s,，.。;；:：、]+|[\s,，.。;；:：、]+$/g;

/** One request per "/" skill token, each with the text up to the next "/" token. */
export function requestedSkillsOf(text: string, tokens: readonly MentionToken[]): RequestedSkill[] {
  const skills = tokens.filter((token) => token.trigger === '/' && token.entry.participant);
  return skills.map((token, index) => {
    const participant = token.entry.participant;
    const next = skills[index + 1];
    const span = text
      .slice(token.end, next ? next.start : text.length)
      .replace(/\s+/g, ' ')
      .replace(SPAN_TRIM, '');
    const skillName = participant?.canonicalSkillName ?? participant?.mentionKey ?? '';
    const alias = participant?.alias ?? (participant?.name !== skillName ? participant?.name : undefined);
    return { order: index + 1, skillName, ...(alias ? { skillAlias: alias } : {}), ...(span ? { taskSpanText: span } : {}) };
  });
}

export interface PayloadInput {
  text: string;
  tokens: readonly MentionToken[];
  attachments: readonly MessageAttachment[];
  attachmentFiles?: File[] | undefined;
  pendingAttachments?: PendingAttachment[] | undefined;
  planMode: boolean;
  modelIntelligence?: ModelIntelligence | undefined;
  reasoning?: ModelReasoning | undefined;
  withModelConfig: boolean;
  handedOver?: { text: string; mentionEntities: MentionEntity[]; requestedSkills?: RequestedSkill[] } | undefined;
}

/** The message the composer hands the page; offsets count UTF-16 code units of the trimmed text. */
export function buildComposerPayload(input: PayloadInput): ChatSendPayload {
  const leading = input.text.length - input.text.trimStart().length;
  const text = input.text.trim();
  const tokens = input.tokens
    .map((token) => ({ ...token, start: token.start - leading, end: token.end - leading }))
    .filter((token) => token.start >= 0 && token.end <= text.length);
  const sameAsHandedOver = input.handedOver !== undefined && input.handedOver.text.trim() === text;
  const entities: MentionEntity[] = sameAsHandedOver && input.handedOver
    ? input.handedOver.mentionEntities
    : tokens.flatMap((token): MentionEntity[] => {
        const { item, participant } = token.entry;
        if (item) return [{ entityType: 'reference', dataName: item.name, targetId: item.id, targetKind: item.type, startUtf16: token.start, endUtf16: token.end }];
        if (!participant || token.trigger !== '@') return [];
        const isAgent = participant.type === 'skill' || participant.id.startsWith('agent:');
        const targetId = participant.id.startsWith('agent:') ? (participantAgentUuid(participant) ?? participant.id.slice('agent:'.length)) : participant.id;
        return [{ entityType: 'mention', targetId, targetKind: isAgent ? 'agent' : 'user', startUtf16: token.start, endUtf16: token.end }];
      });
  const mentioned = [...new Set(tokens.filter((token) => token.trigger === '@' && token.entry.participant).map((token) => token.entry.participant?.id ?? ''))].filter(Boolean);
  const lastAgent = [...tokens].reverse().find((token) => token.entry.participant?.type === 'skill')?.entry.participant?.id;
  const skills = sameAsHandedOver && input.handedOver?.requestedSkills ? input.handedOver.requestedSkills : requestedSkillsOf(text, tokens);
  const payload: ChatSendPayload = {
    text,
    content: text ? documentOf(paragraph(text)) : emptyDocument(),
    mentionedTargetIds: mentioned,
    mentionEntities: entities,
    attachments: [...input.attachments],
  };
  if (skills.length > 0) payload.requestedSkills = skills;
  if (lastAgent) payload.targetSkillId = lastAgent;
  if (input.attachmentFiles?.length) payload.attachmentFiles = input.attachmentFiles;
  if (input.pendingAttachments?.length) payload.pendingAttachments = input.pendingAttachments;
  if (input.planMode) payload.planMode = 'plan';
  if (input.modelIntelligence) {
    payload.model_intelligence = input.modelIntelligence;
    if (input.withModelConfig) {
      const config = modelIntelligenceToModelConfig(input.modelIntelligence);
      payload.model_config = input.reasoning ? { ...config, reasoning: input.reasoning } : config;
    }
  }
  return payload;
}

import type { MessageAttachment, PendingAttachment } from '../helpers/attachments';
import type { ModelConfig, ModelIntelligence } from '../helpers/model-intelligence';
import type { ContentDocument } from '../messages/content-document';
import type { MentionEntity } from '../messages/mentions';

export interface RequestedSkill {
  order: number;
  skillName: string;
  skillAlias?: string;
  taskSpanText?: string;
}

/** The composer's outgoing message. */
export interface ChatSendPayload {
  text: string;
  content: ContentDocument;
  mentionedTargetIds: string[];
  mentionEntities: MentionEntity[];
  requestedSkills?: RequestedSkill[];
  targetSkillId?: string;
  attachments: MessageAttachment[];
  attachmentFiles?: File[];
  pendingAttachments?: PendingAttachment[];
  model_intelligence?: ModelIntelligence;
  model_config?: ModelConfig;
  planMode?: 'plan';
  replyToMessageId?: string;
  lantrelTask?: { taskUuid: string; agentUuid: string };
}

import { isValidModelId, modelConfigToModelIntelligence, modelIntelligenceToModelConfig, type ChatParticipant, type ChatSendPayload, type ModelIntelligence, type ParticipantAvatar } from '../../../../chat';

/** Who answers in a bot's shared conversation: the agent behind it, under the bot's own name. */
export interface BotIdentity {
  agentId: string;
  name: string;
  avatar?: ParticipantAvatar | null | undefined;
}

/** A task the user follows up on: the next message of that session replies to the task's source message. */
export interface ComposerReplyContext {
  sessionUuid: string;
  messageUuid: string;
  title: string;
}

/** The bot's model as a composer choice; an empty value means the agent's own configuration (none). */
export function botModelIntelligence(model: string | undefined): ModelIntelligence | undefined {
  const value = model?.trim() ?? '';
  if (value === '') return undefined;
  // "auto" and its tiers keep their tier; a model id names that model.
  return isValidModelId(value) ? modelConfigToModelIntelligence({ model: value }) : undefined;
}

/**
 * A message of the shared conversation carries the bot's model (the composer there is read-only)
 * and, while a task is followed up in this session, replies to the message that started the task.
 */
export function botMainPayload(payload: ChatSendPayload, input: { sessionUuid: string; botModel?: string | undefined; replyContext?: ComposerReplyContext | undefined }): ChatSendPayload {
  const next: ChatSendPayload = { ...payload };
  const model = botModelIntelligence(input.botModel);
  if (model) {
    next.model_intelligence = model;
    next.model_config = modelIntelligenceToModelConfig(model);
  }
  const context = input.replyContext;
  if (context && context.sessionUuid === input.sessionUuid && context.messageUuid.trim() !== '') next.replyToMessageId = context.messageUuid;
  return next;
}

/** In a bot's conversations the agent answers under the bot's name. */
export function withBotIdentity(participants: readonly ChatParticipant[], identity: BotIdentity | undefined): readonly ChatParticipant[] {
  const name = identity?.name.trim();
  if (!identity || !name) return participants;
  let changed = false;
  const next = participants.map((participant) => {
    if (participant.agentUuid !== identity.agentId || participant.name === name) return participant;
    changed = true;
    return { ...participant, name, title: name, nameIsFallback: false };
  });
  return changed ? next : participants;
}

import type { MentionEntity, RequestedSkill } from '../../../../chat';

export const RUNBOOK_SKILL = 'runbook-dsl';

export interface KnowledgeChatRequest {
  text: string;
  mentionEntities: MentionEntity[];
  requestedSkills: RequestedSkill[];
}

/** The chat message that hands a runbook note to the agent. */
export function runbookChatRequest(note: { noteUUID: string; title: string }, instruction: string): KnowledgeChatRequest {
  const mention = `@${note.title}`;
  return {
    text: `${mention} /${RUNBOOK_SKILL} ${instruction}`,
    mentionEntities: [
      {
        entityType: 'reference',
        targetKind: 'runbook',
        targetId: note.noteUUID,
        dataName: note.title,
        startUtf16: 0,
        // JavaScript string lengths are UTF-16 code units already.
        endUtf16: mention.length,
      },
    ],
    requestedSkills: [{ order: 1, skillName: RUNBOOK_SKILL, taskSpanText: instruction }],
  };
}

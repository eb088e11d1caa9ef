import { randomUuid } from '../messages/client-id';
import { CHAT_TEXT_KEYS, type ChatTranslate } from '../messages/chat-texts';
import type { ToolApprovalAction } from '../tools/tool-call';

/** A user action that travels as a session message; its echo is never shown. */
export interface ActionMessageBody {
  content: string;
  metadata: Record<string, unknown>;
}

const APPROVAL_TEXT: Record<ToolApprovalAction, string> = {
  approve: 'approve tool call',
  approve_for_1h: 'approve tool call for 1 hour',
  reject: 'reject tool call',
};

export function toolApprovalMessage(approvalId: string, action: ToolApprovalAction): ActionMessageBody {
  const id = approvalId.trim();
  if (!id) throw new Error('approval_id_required');
  return {
    content: APPROVAL_TEXT[action],
    metadata: { approval_id: id, tool_approval_action: action, ...(action === 'approve_for_1h' ? { tool_approval_ttl_seconds: 3600 } : {}) },
  };
}

export type PlanApprovalAction = 'approve' | 'reject' | 'revise' | 'interrupt';

export function planApprovalMessage(
  input: { action: PlanApprovalAction; comment?: string; planId: string; planRevision: number },
  translate?: ChatTranslate,
): ActionMessageBody {
  const planId = input.planId.trim();
  if (!planId || !(input.planRevision > 0)) throw new Error('plan_approval_required');
  const comment = input.comment?.trim();
  const label = translate?.(CHAT_TEXT_KEYS.planRuntimeAction[input.action]);
  return {
    content: label || comment || input.action,
    metadata: { ...(comment ? { reason: comment } : {}), plan_action: input.action, plan_id: planId, plan_revision: input.planRevision },
  };
}

export function planInteractionMessage(input: {
  action: { id: string; label?: string };
  schemaId: string;
  values: Record<string, unknown>;
  planId: string;
  planRevision: number;
}): ActionMessageBody {
  const actionId = input.action.id.trim();
  const schemaId = input.schemaId.trim();
  const planId = input.planId.trim();
  if (!actionId || !schemaId || !planId) throw new Error('plan_interaction_action_required');
  return {
    content: input.action.label?.trim() || actionId,
    metadata: {
      interaction_schema_id: schemaId,
      interaction_values: input.values,
      plan_id: planId,
      plan_revision: input.planRevision,
      plan_interaction_action: actionId,
    },
  };
}

function eventId(prefix: string): string {
  return `${prefix}${randomUuid()}`.replace(/-/g, '_');
}

export function planInputResponseMessage(input: {
  answers: { questionId: string; optionId?: string; text?: string }[];
  planId?: string;
  requestId: string;
  revision?: number;
  runId?: string;
  seq?: number;
}): ActionMessageBody {
  const [answer] = input.answers;
  const valid = input.answers.length === 1 && answer !== undefined && (answer.optionId === undefined) !== (answer.text === undefined);
  if (!valid || !answer) throw new Error('plan_input_response_required');
  return {
    content: answer.text?.trim() || answer.optionId || 'Continue plan input.',
    metadata: {
      answers: [{ question_id: answer.questionId, ...(answer.optionId !== undefined ? { option_id: answer.optionId } : { text: answer.text }) }],
      created_at: new Date().toISOString(),
      event_id: eventId('plan_input_'),
      event_type: 'plan_input_response',
      ...(input.planId ? { plan_id: input.planId } : {}),
      protocol: 'plan-input@1',
      request_id: input.requestId,
      ...(input.revision !== undefined && input.revision > 0 ? { revision: input.revision } : {}),
      run_id: input.runId ?? `run_${input.requestId}`,
      seq: input.seq !== undefined && input.seq > 0 ? input.seq : Date.now(),
    },
  };
}

export function planStepActionMessage(input: {
  action: string;
  comment?: string;
  itemId: string;
  planId: string;
  revision: number;
  runId: string;
  sectionId: string;
  seq?: number;
  stepSequence: number;
}): ActionMessageBody {
  const comment = input.comment?.trim();
  return {
    content: input.action === 'continue' ? 'Continue plan step.' : comment || `${input.action} plan step.`,
    metadata: {
      action: input.action,
      ...(comment ? { comment } : {}),
      created_at: new Date().toISOString(),
      event_id: eventId('plan_step_'),
      event_type: 'plan_step_action',
      item_id: input.itemId,
      plan_id: input.planId,
      protocol: 'plan-step-action@1',
      revision: input.revision,
      run_id: input.runId,
      section_id: input.sectionId,
      seq: input.seq !== undefined && input.seq > 0 ? input.seq : input.stepSequence + 1,
    },
  };
}

import type { PlanRuntimeEventPayload } from './planSchemas';

const RUNTIME_STATUS: Readonly<Record<PlanRuntimeEventPayload['event_type'], string>> = {
  plan_update: 'planning',
  plan_final: 'awaiting_approval',
  plan_approved: 'approved',
  plan_rejected: 'rejected',
  plan_execution_progress: 'executing',
  plan_blocked: 'blocked',
  plan_interrupted: 'cancelled',
  plan_completed: 'completed',
};

/** The status of a runtime plan event: the plan's terminal event when it has one, else the event's own. */
export function runtimeEventStatus(event: PlanRuntimeEventPayload, terminal: Readonly<Record<string, string | undefined>> | undefined): string {
  const terminalType = event.plan_id ? terminal?.[event.plan_id] : undefined;
  const type = terminalType && terminalType in RUNTIME_STATUS ? (terminalType as PlanRuntimeEventPayload['event_type']) : event.event_type;
  return RUNTIME_STATUS[type];
}

export function isPlanTerminal(planId: string | undefined, terminal: Readonly<Record<string, string | undefined>> | undefined): boolean {
  return planId !== undefined && terminal?.[planId] !== undefined;
}

const FIXED_DEFAULT_LABELS: Readonly<Record<string, string>> = { 确定: 'confirm', 中断: 'interrupt', 取消: 'cancel', 修改: 'revise' };

/**
 * The built-in action labels arrive in Chinese whatever the user's language; those (and only those) are
 * shown through the user's language. Returns the translation key, or nothing for a label of the agent's own.
 */
export function defaultActionLabelKey(label: string): string | undefined {
  const key = FIXED_DEFAULT_LABELS[label.trim()];
  return key ? `planDefaultAction.${key}` : undefined;
}

export const STEP_ACTION_ORDER = ['revise', 'skip', 'pause', 'resume', 'cancel', 'continue'] as const;

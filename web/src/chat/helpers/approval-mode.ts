export type ApprovalMode = 'default' | 'full_access';
export type WireApprovalMode = 'on' | 'off';

export function approvalModeFromWire(value: unknown): ApprovalMode {
  return value === 'off' ? 'full_access' : 'default';
}

export function approvalModeToWire(value: unknown): WireApprovalMode {
  return value === 'full_access' ? 'off' : 'on';
}

/** The session id used wherever an empty one is given; the chat's fake backend answers it. */
export const DEMO_SESSION_ID = 'session_chat_playground_demo';

export const DEFAULT_SKILL_ID = 'skill-code-master';

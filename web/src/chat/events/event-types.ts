/** Message-family event types: every one may carry a message record. */
export const CHAT_MESSAGE_EVENT_TYPES = [
  'heartbeat',
  'chat:agent',
  'message',
  'message.created',
  'message.updated',
  'message_created',
  'message_updated',
  'session.message.created',
  'session.message.updated',
  'session_message_created',
  'session_message_updated',
] as const;

/** The type filter that the session stream request sends, in the order the backend expects. */
export const SESSION_STREAM_EVENT_TYPES = [
  ...CHAT_MESSAGE_EVENT_TYPES,
  'chat:agent_delta',
  'chat:agent_stream_control',
  'chat:agent_thinking',
  'chat:agent_tool_call',
  'control:cancel_result',
  'message_cancel_result',
  'agent_web_ui_block',
  'chat:agent_event',
  'task_insight',
  'pre_search',
  'agent_runtime_result',
  'agent_runtime_progress',
  'agent_config_activation',
  'agent_maintenance_started',
  'agent_upgrade_succeeded',
  'agent_upgrade_failed',
  'agent_connection_ready',
  'reply_run',
  'history_compaction',
  'session_summary',
  'subagent_lifecycle',
  'subagent_progress',
  'plan_update',
  'plan_interaction_schema',
  'plan_final',
  'plan_approved',
  'plan_rejected',
  'plan_execution_progress',
  'plan_blocked',
  'plan_interrupted',
  'plan_completed',
] as const;

/** Stream control events: consumed by the controller, never passed to subscribers. */
export const SESSION_HYDRATION_BEGIN = 'session_hydration_begin';
export const SESSION_HYDRATION_END = 'session_hydration_end';
export const REPLY_REPLAY_BEGIN = 'reply_replay_begin';
export const REPLY_REPLAY_END = 'reply_replay_end';

const MESSAGE_TYPES: ReadonlySet<string> = new Set(CHAT_MESSAGE_EVENT_TYPES);

export function isChatMessageEventType(type: string | undefined): boolean {
  return type !== undefined && MESSAGE_TYPES.has(type);
}

const TERMINAL_PLAN_EVENTS: ReadonlySet<string> = new Set(['plan_final', 'plan_completed', 'plan_interrupted']);

export function isTerminalPlanEvent(type: string | undefined): boolean {
  return type !== undefined && TERMINAL_PLAN_EVENTS.has(type);
}

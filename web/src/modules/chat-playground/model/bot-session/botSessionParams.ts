// Addresses of the bot workspace's two chat panes: its main conversation and one task run inside it.

const TASK_ADDRESS_KEYS = [
  'bot_task',
  'bot_view',
  'task_view',
  'entry',
  'source',
  'task_uuid',
  'run_uuid',
  'lantrel_task_uuid',
  'scheduled_task_uuid',
  'webhook_uuid',
] as const;

/**
 * The address of the bot's main session: the current query without what names a task or an entry, and a
 * message to focus only when it belongs to the main session.
 */
export function botMainSessionParams(query: URLSearchParams, mainSessionUuid: string): URLSearchParams {
  const params = new URLSearchParams(query);
  if (params.has('message_id') && (params.has('bot_task') || params.get('session_uuid') !== mainSessionUuid)) params.delete('message_id');
  for (const key of TASK_ADDRESS_KEYS) params.delete(key);
  params.set('session_uuid', mainSessionUuid);
  params.set('source_type', 'bot_main');
  return params;
}

/** The address of one task session of the bot, in its execution view. */
export function botTaskSessionParams(query: URLSearchParams, mainSessionUuid: string, taskSessionUuid: string): URLSearchParams {
  const pointedAtTask = query.get('session_uuid') === taskSessionUuid || query.get('bot_task') === taskSessionUuid;
  const messageId = pointedAtTask ? query.get('message_id') : null;
  const params = botMainSessionParams(query, mainSessionUuid);
  params.delete('message_id');
  params.set('bot_task', taskSessionUuid);
  params.set('session_uuid', taskSessionUuid);
  params.set('bot_view', 'execution');
  params.set('source_type', 'bot_task');
  if (messageId !== null) params.set('message_id', messageId);
  return params;
}

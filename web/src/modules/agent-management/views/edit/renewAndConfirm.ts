import { loadAgentStatuses, renewAgentSubscription } from '../../api';

/**
 * Asks the service to retry the renewal, then confirms it by the agent's status entry: a
 * renewal whose status cannot be read back counts as failed.
 */
export async function renewAndConfirm(agentUuid: string): Promise<string> {
  await renewAgentSubscription(agentUuid);
  const [entry] = await loadAgentStatuses([agentUuid]);
  if (!entry) throw new Error('Unable to confirm renewed agent status');
  return entry.availability;
}

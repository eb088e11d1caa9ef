import type { ChatMessage, ChatParticipant, ChatSessionDetail } from '../../../../chat';

const UNAVAILABLE: ReadonlySet<string> = new Set(['creating', 'offline', 'suspend', 'suspended', 'inactive', 'deleted']);

function statusOf(value: string | undefined): string | undefined {
  const status = value?.trim().toLowerCase();
  return status ? status : undefined;
}

/** An agent status that takes no work; an unknown status does not count as unavailable. */
export function isUnavailableStatus(value: string | undefined): boolean {
  const status = statusOf(value);
  return status !== undefined && UNAVAILABLE.has(status);
}

export interface AgentNotice {
  id: string;
  kind: 'agent_upgrade' | 'agent_ready';
  at: number;
}

/** The newest upgrade or connection notice of this agent in the list (the later one wins a tie). */
export function newestAgentNotice(messages: readonly ChatMessage[], agentUuid: string | undefined): AgentNotice | undefined {
  const agent = agentUuid?.trim();
  if (!agent) return undefined;
  let newest: AgentNotice | undefined;
  for (const message of messages) {
    const kind = message.runtimeNotice?.kind;
    if (message.presentation !== 'runtime_notice' || (kind !== 'agent_upgrade' && kind !== 'agent_ready')) continue;
    if (message.authorId.replace(/^agent[:_]/, '') !== agent) continue;
    const at = message.createdAt.getTime();
    if (!Number.isFinite(at)) continue;
    if (!newest || at >= newest.at) newest = { id: message.id, kind, at };
  }
  return newest;
}

/** The session's detail lists this agent and it is available again. */
export function isAgentListedAvailable(detail: ChatSessionDetail | undefined, agentUuid: string | undefined): boolean {
  const agent = agentUuid?.trim();
  const entry = agent ? detail?.agents.find((participant) => participant.agentUuid === agent || participant.id === `agent:${agent}`) : undefined;
  return entry !== undefined && !isUnavailableStatus(entry.status);
}

export interface ComposerQueueInput {
  allowMaintenanceQueue: boolean;
  botMain: boolean;
  /** The workspace agent's status (the host's runtime status, else the participant's). */
  agentStatus: string | undefined;
  agentUuid: string | undefined;
  agents: readonly ChatParticipant[];
}

/**
 * Whether the composer takes messages although the agent cannot run them now: under maintenance
 * while the workspace agent is offline or available and every other agent is available, they
 * wait in the queue; a bot's shared conversation takes them while its agent is offline.
 */
export function composerQueuesWhileUnavailable(input: ComposerQueueInput): boolean {
  const status = statusOf(input.agentStatus);
  if (input.botMain && status === 'offline') return true;
  if (!input.allowMaintenanceQueue) return false;
  if (status !== 'offline' && isUnavailableStatus(status)) return false;
  const agent = input.agentUuid?.trim();
  return input.agents.every((participant) => (agent !== undefined && participant.agentUuid === agent) || !isUnavailableStatus(participant.status));
}

// Agent-to-agent collaboration calls. Each names the agent's own workspace, which may differ from
// the one the user is in; the panel shows its own failures, so none of these toasts.
import {
  deleteAgentA2ATrust,
  getAgentA2AExport,
  getAgentA2AReachableAgents,
  getAgentA2ATrusts,
  putAgentA2AExport,
  putAgentA2ATrust,
} from '../../../api';
import {
  readAgentA2AExport,
  readAgentA2ATrusts,
  readReachableAgents,
  readSavedTrustUuid,
  type AgentA2AExport,
  type AgentA2ATrust,
  type ApprovalMode,
  type ReachableAgent,
} from './model/collaborationRecords';

const QUIET = { showErrorToast: false } as const;

export interface CollaborationSnapshot {
  card: AgentA2AExport;
  trusts: AgentA2ATrust[];
  reachable: ReachableAgent[];
}

export async function loadCollaboration(agentUuid: string, workspaceUuid: string, signal: AbortSignal): Promise<CollaborationSnapshot> {
  const params = { agent_uuid: agentUuid };
  const query = { workspace_uuid: workspaceUuid };
  const options = { ...QUIET, signal };
  const [card, trusts, reachable] = await Promise.all([
    getAgentA2AExport(params, query, options),
    getAgentA2ATrusts(params, query, options),
    getAgentA2AReachableAgents(params, query, options),
  ]);
  return { card: readAgentA2AExport(card), trusts: readAgentA2ATrusts(trusts), reachable: readReachableAgents(reachable) };
}

export async function loadTrusts(agentUuid: string, workspaceUuid: string): Promise<AgentA2ATrust[]> {
  return readAgentA2ATrusts(await getAgentA2ATrusts({ agent_uuid: agentUuid }, { workspace_uuid: workspaceUuid }, QUIET));
}

export async function saveCard(agentUuid: string, workspaceUuid: string, card: { canonicalName: string; description: string; enabled: boolean }): Promise<AgentA2AExport> {
  const body = { canonical_name: card.canonicalName, description: card.description.trim(), enabled: card.enabled, workspace_uuid: workspaceUuid };
  const reply = await putAgentA2AExport({ agent_uuid: agentUuid }, body, QUIET);
  return readAgentA2AExport(reply, { canonicalName: card.canonicalName, description: body.description, enabled: card.enabled });
}

export interface TrustChange {
  caller: string;
  approvalMode: ApprovalMode;
  enabled: boolean;
  guardPrompt: string;
}

/** Saves a trust and answers the caller's uuid as the service knows it. */
export async function saveTrust(agentUuid: string, workspaceUuid: string, change: TrustChange): Promise<string> {
  const caller = change.caller.trim();
  const body = { approval_mode: change.approvalMode, enabled: change.enabled, guard_prompt: change.guardPrompt.trim(), source_agent_uuid: caller, workspace_uuid: workspaceUuid };
  const reply = await putAgentA2ATrust({ agent_uuid: agentUuid }, body, QUIET);
  return readSavedTrustUuid(reply) ?? caller;
}

export async function deleteTrust(agentUuid: string, workspaceUuid: string, sourceAgentUuid: string): Promise<void> {
  await deleteAgentA2ATrust({ agent_uuid: agentUuid, source_agent_uuid: sourceAgentUuid }, { workspace_uuid: workspaceUuid }, QUIET);
}

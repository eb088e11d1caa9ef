// Requests of the self-hosted runtime card. Every one goes without the automatic toast: the
// card shows its own failures.
import { fetchAgentSelfObservability, getAgentAutoUpdate, getAgentRuntime, putAgentAutoUpdate, updateAgentSelfObservability } from '../../api';
import { HttpError } from '../../http';
import type { AgentRuntimeSnapshot } from './model/agentRuntimeSnapshot';
import { parseAgentAutoUpdate, type AgentAutoUpdate } from './model/runtime/agentAutoUpdate';
import { mergeRuntimeReply } from './model/runtime/agentRuntime';
import { AgentSelfObservabilityRateLimitError, parseSelfObservability, type AgentSelfObservability } from './model/runtime/agentSelfObservability';

const QUIET = { showErrorToast: false } as const;

export async function readAgentRuntime(agentUuid: string, workspaceUuid: string, snapshot: AgentRuntimeSnapshot, signal?: AbortSignal): Promise<AgentRuntimeSnapshot> {
  const reply = await getAgentRuntime({ agent_uuid: agentUuid }, undefined, { ...QUIET, workspaceUuid, ...(signal ? { signal } : {}) });
  return mergeRuntimeReply(reply, snapshot);
}

export async function loadAgentAutoUpdate(agentUuid: string, workspaceUuid: string, signal: AbortSignal): Promise<AgentAutoUpdate> {
  return parseAgentAutoUpdate(await getAgentAutoUpdate({ agent_uuid: agentUuid }, undefined, { ...QUIET, workspaceUuid, signal }));
}

export async function saveAgentAutoUpdate(agentUuid: string, workspaceUuid: string, enabled: boolean, signal: AbortSignal): Promise<AgentAutoUpdate> {
  return parseAgentAutoUpdate(await putAgentAutoUpdate({ agent_uuid: agentUuid }, { enabled }, { ...QUIET, workspaceUuid, signal }));
}

export async function loadSelfObservability(agentUuid: string): Promise<AgentSelfObservability> {
  return parseSelfObservability(await fetchAgentSelfObservability({ agent_uuid: agentUuid }, undefined, QUIET));
}

export async function saveSelfObservability(agentUuid: string, enabled: boolean): Promise<AgentSelfObservability> {
  try {
    return parseSelfObservability(await updateAgentSelfObservability({ agent_uuid: agentUuid }, { enabled }, QUIET));
  } catch (error) {
    if (error instanceof HttpError && error.status === 429) throw new AgentSelfObservabilityRateLimitError(error.retryAfterSeconds);
    throw error;
  }
}

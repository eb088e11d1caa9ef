// Requests of an agent's skill and tool-server bindings. Replies are read into installation
// records here, where they enter; the views never see a raw reply.
import {
  getAgentMcps,
  getAgentSkills,
  putAgentMcpStatus,
  putAgentSkillStatus,
  refreshAgentMcp,
  refreshAgentMcps,
  retryAgentMcp,
  retryAgentSkill,
} from '../../api';
import { readRecord } from '../../chat';
import { readInstallationList, readReplyInstallation, type ResourceInstallation, type ResourceType } from './model/bindings/resourceInstallation';

export const AGENT_UUID_REQUIRED = 'Agent uuid is required';
export const SKILL_IDS_REQUIRED = 'Agent uuid and skill uuid are required';
export const MCP_IDS_REQUIRED = 'Agent uuid and MCP uuid are required';
export const RESOURCE_IDS_REQUIRED = 'Agent uuid and resource uuid are required';
export const MCP_REFRESH_MISSING_ATTEMPT = 'MCP refresh response is missing the installation attempt';

const QUIET = { showErrorToast: false } as const;

function agentId(agentUuid: string): string {
  const id = agentUuid.trim();
  if (!id) throw new Error(AGENT_UUID_REQUIRED);
  return id;
}

function pairOf(agentUuid: string, resourceUuid: string, message: string): { agent: string; resource: string } {
  const agent = agentUuid.trim();
  const resource = resourceUuid.trim();
  if (!agent || !resource) throw new Error(message);
  return { agent, resource };
}

export async function loadInstallations(resourceType: ResourceType, agentUuid: string, workspaceUuid: string, signal?: AbortSignal): Promise<ResourceInstallation[]> {
  const options = { ...QUIET, workspaceUuid, ...(signal ? { signal } : {}) };
  const params = { agent_uuid: agentId(agentUuid) };
  const reply = resourceType === 'skill' ? await getAgentSkills(params, undefined, options) : await getAgentMcps(params, undefined, options);
  return readInstallationList(reply, resourceType);
}

/** Binds or unbinds; the installation of the reply, or null when it carries none. */
export async function putBindingStatus(resourceType: ResourceType, agentUuid: string, resourceUuid: string, enabled: boolean, workspaceUuid: string): Promise<ResourceInstallation | null> {
  const body = { action: enabled ? 'enable' : 'disable' };
  const options = { workspaceUuid };
  let reply: unknown;
  if (resourceType === 'skill') {
    const { agent, resource } = pairOf(agentUuid, resourceUuid, SKILL_IDS_REQUIRED);
    reply = await putAgentSkillStatus({ agent_uuid: agent, skill_uuid: resource }, body, options);
  } else {
    const { agent, resource } = pairOf(agentUuid, resourceUuid, MCP_IDS_REQUIRED);
    reply = await putAgentMcpStatus({ agent_uuid: agent, mcp_uuid: resource }, body, options);
  }
  return readReplyInstallation(reply, resourceType);
}

export async function retryInstallation(resourceType: ResourceType, agentUuid: string, resourceUuid: string, workspaceUuid: string): Promise<ResourceInstallation | null> {
  const { agent, resource } = pairOf(agentUuid, resourceUuid, RESOURCE_IDS_REQUIRED);
  const options = { ...QUIET, workspaceUuid };
  const reply =
    resourceType === 'skill'
      ? await retryAgentSkill({ agent_uuid: agent, skill_uuid: resource }, undefined, options)
      : await retryAgentMcp({ agent_uuid: agent, mcp_uuid: resource }, undefined, options);
  return readReplyInstallation(reply, resourceType, true);
}

/** Asks the runtime to discover one tool server's tools again; the new attempt it started. */
export async function refreshMcpTools(agentUuid: string, mcpUuid: string, workspaceUuid: string): Promise<ResourceInstallation> {
  const { agent, resource } = pairOf(agentUuid, mcpUuid, MCP_IDS_REQUIRED);
  const reply = await refreshAgentMcp({ agent_uuid: agent, mcp_uuid: resource }, undefined, { ...QUIET, workspaceUuid });
  const installation = readReplyInstallation(reply, 'mcp', true);
  if (!installation?.attemptUuid) throw new Error(MCP_REFRESH_MISSING_ATTEMPT);
  return installation;
}

export interface RefreshAllReply {
  count: number;
  installations: ResourceInstallation[];
  status: 'accepted' | 'noop';
}

export async function refreshAllMcpTools(agentUuid: string, workspaceUuid: string): Promise<RefreshAllReply> {
  const reply = readRecord(await refreshAgentMcps({ agent_uuid: agentId(agentUuid) }, undefined, { ...QUIET, workspaceUuid })) ?? {};
  const installations = readInstallationList({ items: reply.installations }, 'mcp');
  const count = typeof reply.count === 'number' && Number.isFinite(reply.count) ? Math.max(0, Math.floor(reply.count)) : installations.length;
  return { count, installations, status: reply.status === 'accepted' ? 'accepted' : 'noop' };
}

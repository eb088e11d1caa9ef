// Requests of the self-hosted runtime card. Every one goes without the automatic toast: the
// card shows its own failures.
import {
  fetchAgentSelfObservability,
  getAgentAutoUpdate,
  getAgentByokInstallConfig,
  getAgentModelCatalog,
  getAgentOzkInstallConfig,
  getAgentRuntime,
  putAgentAutoUpdate,
  putAgentByokInstallConfig,
  putAgentOzkInstallConfig,
  updateAgentSelfObservability,
} from '../../api';
import { readRecord, readTrimmed } from '../../chat';
import { decodeInstallConfig, encodeInstallConfig } from './model/install/installDocument';
import { DEFAULT_MODEL_ACCESS, type ModelAccessForm } from './model/install/modelAccess';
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

export interface ByokSettings {
  revision: number;
  draft: ModelAccessForm;
  /** Nothing saved yet. */
  missing: boolean;
}

/** The saved model access; a stored document that cannot be decoded is a load failure. */
export async function loadByokSettings(agentUuid: string, signal?: AbortSignal): Promise<ByokSettings> {
  const options = { ...QUIET, ...(signal ? { signal } : {}) };
  const reply = readRecord(await getAgentByokInstallConfig({ agent_uuid: agentUuid }, undefined, options));
  const revision = reply?.revision;
  const encoded = reply?.config_base64;
  if (!Number.isSafeInteger(revision) || (encoded !== null && typeof encoded !== 'string')) throw new Error('Invalid installation configuration');
  let draft: ModelAccessForm = encoded ? decodeInstallConfig(encoded) : { ...DEFAULT_MODEL_ACCESS };
  if (revision === 0 && encoded === null) {
    const catalog = readRecord(await getAgentModelCatalog({ agent_uuid: agentUuid }, undefined, options));
    if (readTrimmed(catalog?.source) === 'byok') draft = { ...draft, mode: 'byok' };
  }
  return { revision: revision as number, draft, missing: revision === 0 };
}

export class InstallSettingsConflictError extends Error {
  constructor() {
    super('Installation settings have changed');
    this.name = 'InstallSettingsConflictError';
  }
}

/** Saves against the loaded revision; someone else's newer save is a conflict. */
export async function saveByokSettings(agentUuid: string, expectedRevision: number, draft: ModelAccessForm): Promise<number> {
  const body = { expected_revision: expectedRevision, config_base64: draft.mode === 'byok' ? encodeInstallConfig(draft) : null };
  try {
    const reply = readRecord(await putAgentByokInstallConfig({ agent_uuid: agentUuid }, body, QUIET));
    const revision = reply?.revision;
    if (!Number.isSafeInteger(revision)) throw new Error('Invalid installation configuration');
    return revision as number;
  } catch (error) {
    if (error instanceof HttpError && error.status === 409) throw new InstallSettingsConflictError();
    throw error;
  }
}

/** Whose permissions the agent uses in the workspace: true = the initiator's. */
export interface OzkInstallConfig {
  enabled: boolean;
  applied: boolean | null;
  reinstallRequired: boolean;
}

function ozkOf(reply: unknown): OzkInstallConfig {
  const record = readRecord(reply);
  return {
    enabled: record?.enabled === true,
    applied: typeof record?.applied === 'boolean' ? record.applied : null,
    reinstallRequired: record?.reinstall_required === true,
  };
}

export async function loadOzkInstallConfig(agentUuid: string, workspaceUuid: string): Promise<OzkInstallConfig> {
  return ozkOf(await getAgentOzkInstallConfig({ agent_uuid: agentUuid }, undefined, { ...QUIET, workspaceUuid }));
}

export async function saveOzkInstallConfig(agentUuid: string, enabled: boolean, workspaceUuid: string): Promise<OzkInstallConfig> {
  return ozkOf(await putAgentOzkInstallConfig({ agent_uuid: agentUuid }, { enabled }, { ...QUIET, workspaceUuid }));
}

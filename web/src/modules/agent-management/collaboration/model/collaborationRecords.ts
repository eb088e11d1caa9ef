// The wire records of agent-to-agent collaboration, read defensively: a reply of the wrong shape
// becomes the empty record, never an exception inside a view.
import { z } from 'zod';

import { isFullIdentifier } from './agentIdentifier';

export interface AgentA2AExport {
  canonicalName: string;
  canonicalNameSuffix: string;
  description: string;
  enabled: boolean;
}

export type ApprovalMode = 'default' | 'trusted_full';

export interface AgentA2ATrust {
  approvalMode: ApprovalMode;
  enabled: boolean;
  guardPrompt: string;
  sourceAgentUuid: string;
  sourceCanonicalName?: string;
  sourceDisplayName: string;
  sourceWorkspaceName?: string;
}

export interface ReachableAgent {
  target: string;
  displayName: string;
  description: string;
  online: boolean;
  workspaceName: string;
}

const text = z.string().catch('');
const optionalText = z.string().optional().catch(undefined);
const flag = z.unknown().transform((value) => value === true);

const exportSchema = z.object({
  canonical_name: text.optional(),
  canonical_name_suffix: text.optional(),
  description: text.optional(),
  enabled: flag.optional(),
});

/** The card; fields the reply lacks fall back to `sent` (the body of a save), else empty. */
export function readAgentA2AExport(reply: unknown, sent?: Partial<AgentA2AExport>): AgentA2AExport {
  const parsed = exportSchema.safeParse(reply);
  const record = parsed.success ? parsed.data : {};
  return {
    canonicalName: (record.canonical_name ?? sent?.canonicalName ?? '').trim(),
    canonicalNameSuffix: record.canonical_name_suffix ?? sent?.canonicalNameSuffix ?? '',
    description: (record.description ?? sent?.description ?? '').trim(),
    enabled: record.enabled ?? sent?.enabled ?? false,
  };
}

// The uuid goes into a request path when the trust is removed: a dot segment would name another resource.
const pathSafeId = z
  .string()
  .trim()
  .min(1)
  .refine((value) => value !== '.' && value !== '..');

const trustSchema = z.object({
  source_agent_uuid: pathSafeId,
  source_canonical_name: optionalText,
  source_display_name: optionalText,
  source_workspace_name: optionalText,
  approval_mode: optionalText,
  guard_prompt: optionalText,
  enabled: z.unknown().optional(),
});

function readTrust(entry: unknown): AgentA2ATrust | null {
  const parsed = trustSchema.safeParse(entry);
  if (!parsed.success) return null;
  const wire = parsed.data;
  const canonical = wire.source_canonical_name?.trim();
  const display = wire.source_display_name?.trim();
  return {
    approvalMode: wire.approval_mode === 'trusted_full' ? 'trusted_full' : 'default',
    enabled: wire.enabled !== false,
    guardPrompt: (wire.guard_prompt ?? '').trim(),
    sourceAgentUuid: wire.source_agent_uuid,
    ...(canonical ? { sourceCanonicalName: canonical } : {}),
    sourceDisplayName: display || wire.source_agent_uuid,
    ...(wire.source_workspace_name ? { sourceWorkspaceName: wire.source_workspace_name } : {}),
  };
}

const listOf = (reply: unknown, key: string): unknown[] => {
  const value = reply !== null && typeof reply === 'object' ? (reply as Record<string, unknown>)[key] : undefined;
  return Array.isArray(value) ? value : [];
};

export function readAgentA2ATrusts(reply: unknown): AgentA2ATrust[] {
  return listOf(reply, 'trusts').flatMap((entry) => readTrust(entry) ?? []);
}

/** The uuid the service answered for a saved trust, when it answered one. */
export function readSavedTrustUuid(reply: unknown): string | null {
  const trust = reply !== null && typeof reply === 'object' ? (reply as Record<string, unknown>).trust : undefined;
  const parsed = pathSafeId.safeParse(trust !== null && typeof trust === 'object' ? (trust as Record<string, unknown>).source_agent_uuid : undefined);
  return parsed.success ? parsed.data : null;
}

const reachableSchema = z.object({
  target: z.string().trim().min(1),
  display_name: optionalText,
  description: optionalText,
  online: z.unknown().optional(),
  workspace_name: optionalText,
});

export function readReachableAgents(reply: unknown): ReachableAgent[] {
  return listOf(reply, 'reachable_agents').flatMap((entry) => {
    const parsed = reachableSchema.safeParse(entry);
    if (!parsed.success) return [];
    const wire = parsed.data;
    return [
      {
        target: wire.target,
        displayName: wire.display_name?.trim() || wire.target,
        description: (wire.description ?? '').trim(),
        online: wire.online === true,
        workspaceName: (wire.workspace_name ?? '').trim(),
      },
    ];
  });
}

/** "@" + what identifies the caller: its identifier, else a uuid that has the identifier form. */
export function trustIdentifier(trust: AgentA2ATrust): string | null {
  if (trust.sourceCanonicalName) return trust.sourceCanonicalName;
  return isFullIdentifier(trust.sourceAgentUuid) ? trust.sourceAgentUuid : null;
}

/** A typed caller that is already authorised, by uuid or identifier. */
export function isDuplicateCaller(trusts: readonly AgentA2ATrust[], typed: string): boolean {
  const caller = typed.trim();
  return caller !== '' && trusts.some((trust) => trust.sourceAgentUuid === caller || trust.sourceCanonicalName === caller);
}

export interface SavedTrust {
  /** What was typed (uuid or identifier), trimmed. */
  typed: string;
  /** The uuid the service answered, else the typed value. */
  uuid: string;
  approvalMode: ApprovalMode;
  enabled: boolean;
  guardPrompt: string;
}

/**
 * When the list cannot be read again after a save, the saved trust is patched in: it replaces
 * the one of the same uuid (keeping the names already known) or goes first.
 */
export function patchTrustLocally(trusts: readonly AgentA2ATrust[], saved: SavedTrust): AgentA2ATrust[] {
  const known = trusts.find((trust) => trust.sourceAgentUuid === saved.uuid);
  const canonical = known?.sourceCanonicalName ?? (isFullIdentifier(saved.typed) ? saved.typed : undefined);
  const next: AgentA2ATrust = {
    approvalMode: saved.approvalMode,
    enabled: saved.enabled,
    guardPrompt: saved.guardPrompt,
    sourceAgentUuid: saved.uuid,
    ...(canonical ? { sourceCanonicalName: canonical } : {}),
    sourceDisplayName: known?.sourceDisplayName ?? saved.uuid,
    ...(known?.sourceWorkspaceName ? { sourceWorkspaceName: known.sourceWorkspaceName } : {}),
  };
  return known ? trusts.map((trust) => (trust === known ? next : trust)) : [next, ...trusts];
}

import { readRecord, readTrimmed } from '../../../../chat';
import { HttpError } from '../../../../http';
import { ALL_MEMBERS_ENTRY } from '../accessSubjects';
import { buildAgentWriteBody, cutDescription, defaultAgentDraft, type AgentDraft, type AgentNotes, type AgentWriteBody } from '../agentDraft';
import { isAgentProfileWithinLimit } from '../agentProfile';
import type { DeploymentType } from '../deployment';
import { encodeInstallConfig } from '../install/installDocument';
import type { ModelAccessForm } from '../install/modelAccess';
import { firstPlainLine } from './agentPersona';

export type WizardPhase = 1 | 2 | 3 | 4;

/** The signed-in user as the creator entry of the access scope. */
export interface CreatorOption {
  id: string;
  label: string;
}

interface UserFields {
  user_uuid?: string | null | undefined;
  email?: string | null | undefined;
  display_name?: string | null | undefined;
  accountInfo?: { uuid?: string | null | undefined; email?: string | null | undefined; name?: string | null | undefined } | null | undefined;
}

export function creatorOptionOf(user: UserFields | null | undefined): CreatorOption | null {
  const id = readTrimmed(user?.accountInfo?.uuid) ?? readTrimmed(user?.user_uuid);
  if (id === undefined) return null;
  const label = readTrimmed(user?.accountInfo?.email) ?? readTrimmed(user?.email) ?? readTrimmed(user?.accountInfo?.name) ?? readTrimmed(user?.display_name) ?? id;
  return { id, label };
}

export const creatorEntryOf = (creator: CreatorOption | null): string | null => (creator ? `user:${creator.id}` : null);

/** Who may use the new agent; the creator is always listed first. */
export function normalizeAccessScope(entries: readonly string[], creatorEntry: string | null): string[] {
  const everyone = creatorEntry ? [creatorEntry, ALL_MEMBERS_ENTRY] : [ALL_MEMBERS_ENTRY];
  if (entries.includes(ALL_MEMBERS_ENTRY)) return everyone;
  const unique = [...new Set(entries)];
  if (unique.length === 0) return everyone;
  if (creatorEntry && !unique.includes(creatorEntry)) return [creatorEntry, ...unique];
  if (creatorEntry && unique[0] !== creatorEntry) return [creatorEntry, ...unique.filter((entry) => entry !== creatorEntry)];
  return unique;
}

/** What a preset, a template, a drafted candidate or a blank start puts into the form. */
export interface WizardSource {
  name: string;
  description: string;
  icon: string;
  scene: string;
  soul: string;
  restriction: string;
}

export const BLANK_SOURCE: WizardSource = { name: '', description: '', icon: 'agent-1', scene: 'default', soul: '', restriction: '' };

export interface WizardForm {
  name: string;
  draft: AgentDraft;
  notes: AgentNotes;
}

export function applySource(source: WizardSource, creatorEntry: string | null): WizardForm {
  return {
    name: source.name,
    draft: {
      ...defaultAgentDraft(),
      description: cutDescription(source.description),
      icon: source.icon,
      iconType: 'preset',
      scene: source.scene || 'default',
      selectedMembers: normalizeAccessScope([], creatorEntry),
      soul: source.soul,
    },
    notes: { soul: source.soul, restriction: source.restriction },
  };
}

export function canLeaveConfigure(form: WizardForm): boolean {
  return isAgentProfileWithinLimit(form.notes) && form.name.trim() !== '' && form.draft.selectedMembers.length > 0;
}

export interface CreateChoices {
  autoUpdate: boolean | null;
  initiatorPermission: boolean;
  modelAccess: ModelAccessForm;
}

export type CreateAgentBody = AgentWriteBody & {
  auto_update_enabled?: boolean;
  ozk_user_token_enabled: boolean;
  byok_etcd_config_base64?: string;
};

/** The create request; throws the profile length error before anything is sent. */
export function buildCreateBody(form: WizardForm, creatorEntry: string | null, choices: CreateChoices): CreateAgentBody {
  const draft = { ...form.draft, selectedMembers: normalizeAccessScope(form.draft.selectedMembers, creatorEntry) };
  return {
    ...buildAgentWriteBody({ draft, installMode: 'custom', name: form.name, notes: form.notes }),
    ...(choices.autoUpdate !== null ? { auto_update_enabled: choices.autoUpdate } : {}),
    ozk_user_token_enabled: choices.initiatorPermission,
    ...(choices.modelAccess.mode === 'byok' ? { byok_etcd_config_base64: encodeInstallConfig(choices.modelAccess) } : {}),
  };
}

export interface CreatedAgent {
  agentUuid: string;
  workspaceUuid: string;
  /** The chosen upgrade value when the service did not confirm it. */
  unconfirmedAutoUpdate: boolean | null;
  ozkUnconfirmed: boolean;
  byokUnconfirmed: boolean;
}

export const INVALID_CREATE_REPLY = 'Invalid agent creation response';

export function createdAgentOf(reply: unknown, workspaceUuid: string, choices: CreateChoices): CreatedAgent {
  const record = readRecord(reply);
  const agentUuid = readTrimmed(record?.uuid);
  if (!record || agentUuid === undefined) throw new Error(INVALID_CREATE_REPLY);
  return {
    agentUuid,
    workspaceUuid,
    unconfirmedAutoUpdate: choices.autoUpdate !== null && record.auto_update_enabled !== choices.autoUpdate ? choices.autoUpdate : null,
    ozkUnconfirmed: choices.initiatorPermission && record.ozk_user_token_enabled !== true,
    byokUnconfirmed: choices.modelAccess.mode === 'byok' && record.byok_install_config_revision !== 1,
  };
}

export type InstallNotice = 'autoUpdateOn' | 'autoUpdateOff' | 'permission' | 'model' | 'load';

/** The first item the service left unconfirmed, in the order the user is told about them. */
export function unconfirmedNotice(created: CreatedAgent): InstallNotice | null {
  if (created.unconfirmedAutoUpdate !== null) return created.unconfirmedAutoUpdate ? 'autoUpdateOn' : 'autoUpdateOff';
  if (created.ozkUnconfirmed) return 'permission';
  if (created.byokUnconfirmed) return 'model';
  return null;
}

/** A failed request that never reached the service reads as a network failure, whatever its text. */
export function creationFailureKind(error: unknown): 'network' | 'service' {
  if (error instanceof HttpError && error.kind === 'network') return 'network';
  return error instanceof Error && /network|fetch/i.test(error.message) ? 'network' : 'service';
}

/** The upgrade switch: the user's choice, else what the deployment does by default. */
export function autoUpdateShown(choice: boolean | null, deployment: DeploymentType | 'unavailable' | null): boolean | null {
  if (choice !== null) return choice;
  if (deployment === 'saas') return true;
  if (deployment === 'self_hosted') return false;
  return null;
}

/** The active dot of the three-dot progress (0-based); earlier dots are done. */
export function progressDot(phase: WizardPhase): number {
  return Math.min(3, Math.max(1, phase - 1)) - 1;
}

export type SelectionTitle = 'matching' | 'matchingMore' | 'many' | 'one' | 'none';

export function selectionTitle(loading: boolean, count: number, generated: boolean): SelectionTitle {
  if (loading) return count === 0 ? 'matching' : 'matchingMore';
  if (count >= 2) return 'many';
  if (count === 1) return 'one';
  return generated ? 'none' : 'many';
}

/** A candidate card's identity line and up to three boundary lines ("- " items). */
export function candidateSummary(persona: { soul: string; restriction: string; description: string }): { identity: string | null; boundaries: string[] } {
  const identity = firstPlainLine(persona.soul) ?? (persona.description.trim() || null);
  const boundaries = persona.restriction
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line.startsWith('- '))
    .slice(0, 3)
    .map((line) => line.slice(2).trim());
  return { identity, boundaries };
}

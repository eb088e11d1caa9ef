// Bookkeeping of tool refreshes of tool servers: which refresh waits for which installation
// attempt, the refreshed installation laid over the reported one until the report catches up,
// and the errors a refresh leaves. Plain data, so the hook only keeps it and asks for reloads.
import { installationTone } from './installationTone';
import type { ResourceInstallation } from './resourceInstallation';

export interface RefreshEntry {
  /** The attempt the refresh started; null until the service names it. */
  attemptUuid: string | null;
  previousAttemptUuid: string | null;
  version: number;
}

export type RefreshErrorKind = 'request' | 'convergence';

export interface RefreshError {
  kind: RefreshErrorKind;
  attemptUuid: string | null;
}

export interface RefreshState {
  entries: ReadonlyMap<string, RefreshEntry>;
  overlays: ReadonlyMap<string, ResourceInstallation>;
  errors: ReadonlyMap<string, RefreshError>;
}

export const EMPTY_REFRESH_STATE: RefreshState = { entries: new Map(), overlays: new Map(), errors: new Map() };

export type EntryRelation = 'matching' | 'waiting' | 'superseded';

/** How the reported installation stands to a refresh. */
export function entryRelation(entry: RefreshEntry, reported: ResourceInstallation | undefined): EntryRelation {
  const reportedAttempt = reported?.attemptUuid ?? null;
  if (entry.attemptUuid && reportedAttempt) {
    if (entry.attemptUuid === reportedAttempt) return 'matching';
    if (reportedAttempt === entry.previousAttemptUuid) return 'waiting';
    return 'superseded';
  }
  return 'waiting';
}

/**
 * The refreshed installation as shown: while the new attempt has no components or has failed,
 * the last known components and revisions stay, so the tools in use never vanish from view.
 */
export function keepServedTools(next: ResourceInstallation, last: ResourceInstallation | undefined): ResourceInstallation {
  if (!last || (next.components.length > 0 && installationTone(next).tone !== 'failed')) return next;
  return {
    ...next,
    components: last.components,
    desiredRevision: last.desiredRevision,
    installedRevision: last.installedRevision,
    servingRevision: last.servingRevision,
  };
}

/** What a new report of the installations ends: entries, overlays and errors (the same state when nothing ends). */
export function reconcileRefresh(state: RefreshState, reported: ReadonlyMap<string, ResourceInstallation>, bound: ReadonlySet<string>): RefreshState {
  const next = reconcileOnce(state, reported, bound);
  const same = next.entries.size === state.entries.size && next.overlays.size === state.overlays.size && next.errors.size === state.errors.size && [...next.errors].every(([id, error]) => state.errors.get(id) === error);
  return same ? state : next;
}

function reconcileOnce(state: RefreshState, reported: ReadonlyMap<string, ResourceInstallation>, bound: ReadonlySet<string>): RefreshState {
  const entries = new Map(state.entries);
  const overlays = new Map(state.overlays);
  const errors = new Map(state.errors);
  for (const [id, entry] of state.entries) {
    const installation = reported.get(id);
    if (!bound.has(id)) {
      entries.delete(id);
      continue;
    }
    const relation = entryRelation(entry, installation);
    if (relation === 'superseded') entries.delete(id);
    if (relation !== 'matching' || !installation) continue;
    const tone = installationTone(installation);
    if (tone.isPending) continue;
    entries.delete(id);
    if (tone.tone === 'failed') errors.set(id, { kind: 'convergence', attemptUuid: installation.attemptUuid });
  }
  for (const [id, overlay] of state.overlays) {
    const installation = reported.get(id);
    if (!bound.has(id) || (installation && installation.attemptUuid === overlay.attemptUuid && !installationTone(installation).isPending)) overlays.delete(id);
  }
  for (const [id, error] of state.errors) {
    const installation = reported.get(id);
    if (!installation) continue;
    if (installationTone(installation).isPending || installation.attemptUuid !== error.attemptUuid) errors.delete(id);
  }
  return { entries, overlays, errors };
}

/** The reported installations with the refresh overlays laid over them. */
export function withOverlays(reported: ReadonlyMap<string, ResourceInstallation>, overlays: ReadonlyMap<string, ResourceInstallation>): ReadonlyMap<string, ResourceInstallation> {
  if (overlays.size === 0) return reported;
  const merged = new Map(reported);
  for (const [id, overlay] of overlays) merged.set(id, overlay);
  return merged;
}

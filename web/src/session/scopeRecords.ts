import { currentPageHref } from './pageAddress';
import { scopeIdFromUrl, trimmedOrNull } from './scopeAddress';
import { tokenStore } from './tokenStore';

// One record per signed-in (site, workspace) pair in local storage. The token is a field of the
// record as callers see it, but it lives in the protected token store, never beside the rest.

export const SCOPE_KEY_PREFIX = 'vorn-front-session:';
export const LATEST_SCOPE_KEY = 'vorn-front-session-scope-latest';

export interface SessionScopeRecord {
  accountUuid: string | null;
  authSource?: 'native';
  deploymentId?: string | null;
  authToken: string | null;
  sessionScopeId: string | null;
  siteApiUrl: string | null;
  sourceConsoleUrl: string | null;
  workspaceUuid: string | null;
}

/** The stored part of a record: everything but the token. */
export type StoredScopeRecord = Omit<SessionScopeRecord, 'authToken'>;

export interface SessionScopePatch {
  accountUuid?: string | null;
  authSource?: 'native' | null;
  deploymentId?: string | null;
  authToken?: string | null;
  siteApiUrl?: string | null;
  sourceConsoleUrl?: string | null;
  workspaceUuid?: string | null;
}

function localStore(): Storage | null {
  try {
    return typeof window === 'undefined' ? null : window.localStorage;
  } catch {
    return null;
  }
}

export function scopeRecordKey(scopeId: string): string {
  return `${SCOPE_KEY_PREFIX}${encodeURIComponent(scopeId)}`;
}

export function scopeIdFromKey(key: string): string | null {
  if (!key.startsWith(SCOPE_KEY_PREFIX)) return null;
  try {
    return decodeURIComponent(key.slice(SCOPE_KEY_PREFIX.length));
  } catch {
    return null;
  }
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The stored record of a scope, without its token (synchronous: no protected store involved). */
export function readStoredScopeRecord(scopeId: string | null | undefined): StoredScopeRecord | null {
  const id = trimmedOrNull(scopeId);
  const storage = localStore();
  if (!id || !storage) return null;
  let parsed: unknown;
  try {
    const raw = storage.getItem(scopeRecordKey(id));
    if (raw === null) return null;
    parsed = JSON.parse(raw);
  } catch {
    return null;
  }
  if (!isPlainObject(parsed)) return null;
  const record: StoredScopeRecord = {
    accountUuid: trimmedOrNull(parsed.accountUuid),
    sessionScopeId: trimmedOrNull(parsed.sessionScopeId),
    siteApiUrl: trimmedOrNull(parsed.siteApiUrl),
    sourceConsoleUrl: trimmedOrNull(parsed.sourceConsoleUrl),
    workspaceUuid: trimmedOrNull(parsed.workspaceUuid),
  };
  if (parsed.authSource === 'native') {
    record.authSource = 'native';
    record.deploymentId = trimmedOrNull(parsed.deploymentId);
  }
  return record;
}

/** The whole record of a scope, its token read from the protected store. */
export async function readSessionScope(scopeId: string | null | undefined): Promise<SessionScopeRecord | null> {
  const stored = readStoredScopeRecord(scopeId);
  if (!stored) return null;
  let authToken: string | null = null;
  try {
    authToken = trimmedOrNull(await tokenStore().get(String(scopeId).trim()));
  } catch {
    authToken = null;
  }
  return { ...stored, authToken };
}

function latestScopeId(): string | null {
  try {
    return trimmedOrNull(localStore()?.getItem(LATEST_SCOPE_KEY));
  } catch {
    return null;
  }
}

export function resolveSessionScopeId(explicitId: string | null | undefined, { includeLatest = true } = {}): string | null {
  return trimmedOrNull(explicitId) ?? (includeLatest ? latestScopeId() : null);
}

export function currentSessionScopeId(): string | null {
  const href = currentPageHref();
  return resolveSessionScopeId(href === null ? null : scopeIdFromUrl(href));
}

/** Merges the patch into the stored record (a null never clears a field) and makes the scope the latest. */
export async function writeSessionScope(scopeId: string | null | undefined, patch: SessionScopePatch): Promise<void> {
  const id = trimmedOrNull(scopeId);
  const storage = localStore();
  if (!id || !storage) return;
  const stored = readStoredScopeRecord(id);
  const pick = (key: 'accountUuid' | 'siteApiUrl' | 'sourceConsoleUrl' | 'workspaceUuid') =>
    trimmedOrNull(patch[key]) ?? stored?.[key] ?? null;
  const authSource = 'authSource' in patch ? patch.authSource : stored?.authSource;
  const record: StoredScopeRecord = {
    accountUuid: pick('accountUuid'),
    sessionScopeId: id,
    siteApiUrl: pick('siteApiUrl'),
    sourceConsoleUrl: pick('sourceConsoleUrl'),
    workspaceUuid: pick('workspaceUuid'),
  };
  if (authSource === 'native') {
    record.authSource = 'native';
    record.deploymentId = trimmedOrNull(patch.deploymentId) ?? stored?.deploymentId ?? null;
  }
  // The token goes first, so a tab that reacts to the record change already finds it.
  const token = trimmedOrNull(patch.authToken);
  if (token) await tokenStore().set(id, token);
  storage.setItem(LATEST_SCOPE_KEY, id);
  storage.setItem(scopeRecordKey(id), JSON.stringify(record));
}

export async function deleteSessionScope(scopeId: string | null | undefined): Promise<void> {
  const id = trimmedOrNull(scopeId);
  const storage = localStore();
  if (!id || !storage) return;
  storage.removeItem(scopeRecordKey(id));
  if (latestScopeId() === id) storage.removeItem(LATEST_SCOPE_KEY);
  try {
    await tokenStore().delete(id);
  } catch {
    // The record is gone, so nothing will read the orphaned token.
  }
}

export function clearLatestSessionScope(): void {
  localStore()?.removeItem(LATEST_SCOPE_KEY);
}

/** Forgets the stored scopes of this site that belong to another account. */
export async function purgeOtherAccountScopes(
  siteCode: string | null | undefined,
  accountUuid: string | null | undefined,
  keepScopeId: string | null | undefined,
): Promise<void> {
  const site = trimmedOrNull(siteCode);
  const account = trimmedOrNull(accountUuid);
  const storage = localStore();
  if (!site || !account || !storage) return;
  const keep = trimmedOrNull(keepScopeId);
  const doomed: string[] = [];
  for (let index = storage.length - 1; index >= 0; index -= 1) {
    const key = storage.key(index);
    const id = key === null ? null : scopeIdFromKey(key);
    if (!id || !id.startsWith(`${site}:`) || id === keep) continue;
    const record = readStoredScopeRecord(id);
    if (record?.accountUuid !== account) doomed.push(id);
  }
  await Promise.all(doomed.map((id) => deleteSessionScope(id)));
}

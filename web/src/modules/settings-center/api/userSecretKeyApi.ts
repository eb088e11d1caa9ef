// The personal access credential, shared by every mount of the developer tools for the page's
// life. The cache belongs to one signed-in identity: a new token, account, workspace or scope
// drops it, so the next account never sees the previous one's key.
import { getUserSksCurrent, postUserSks } from '../../../api';
import { accountUuidOf } from '../../../session/currentUser';
import { currentSessionScopeId } from '../../../session/scopeRecords';
import { useSessionStore } from '../../../session/sessionStore';
import { readUserSecretKey, type UserSecretKey } from '../model/userSecretKey';

export const EMPTY_REGENERATE_REPLY = '生成个人 SK 接口返回为空';

interface Cache {
  identity: string;
  key: UserSecretKey | null;
  pending: Promise<UserSecretKey> | null;
}

let cache: Cache = { identity: '', key: null, pending: null };

function currentIdentity(): string {
  const state = useSessionStore.getState();
  const account = accountUuidOf(state.currentUser) ?? '';
  return [state.authToken ?? '', account, state.currentWorkspaceUuid ?? '', currentSessionScopeId() ?? ''].join('\u0000');
}

function cacheForNow(): Cache {
  const identity = currentIdentity();
  if (cache.identity !== identity) cache = { identity, key: null, pending: null };
  return cache;
}

useSessionStore.subscribe((state, previous) => {
  if (state.authToken !== previous.authToken || state.currentWorkspaceUuid !== previous.currentWorkspaceUuid || state.currentUser !== previous.currentUser) {
    cacheForNow();
  }
});

function isNotFound(error: unknown): boolean {
  if (!error || typeof error !== 'object') return false;
  const { code, status, errorCode } = error as { code?: unknown; status?: unknown; errorCode?: unknown };
  return code === 404 || code === '404' || status === 404 || (typeof errorCode === 'string' && errorCode.includes('not_found'));
}

export async function regenerateUserSecretKey(): Promise<UserSecretKey> {
  const target = cacheForNow();
  const reply = await postUserSks({ expires_at: null }, { showErrorToast: false });
  const key = readUserSecretKey(reply);
  if (!key) throw new Error(EMPTY_REGENERATE_REPLY);
  if (cache === target) target.key = key;
  return key;
}

async function loadOrCreate(): Promise<UserSecretKey> {
  let reply: unknown;
  try {
    reply = await getUserSksCurrent(undefined, { showErrorToast: false });
  } catch (error) {
    if (!isNotFound(error)) throw error;
    return regenerateUserSecretKey();
  }
  return readUserSecretKey(reply) ?? regenerateUserSecretKey();
}

export function ensureUserSecretKey(): Promise<UserSecretKey> {
  const target = cacheForNow();
  if (target.key) return Promise.resolve(target.key);
  if (target.pending) return target.pending;
  const pending = loadOrCreate().then(
    (key) => {
      if (cache === target) {
        target.key = key;
        target.pending = null;
      }
      return key;
    },
    (error: unknown) => {
      if (cache === target) target.pending = null;
      throw error;
    },
  );
  target.pending = pending;
  return pending;
}

/** Forgets the cached credential; for tests that simulate a fresh page. */
export function resetUserSecretKeyCache(): void {
  cache = { identity: '', key: null, pending: null };
}

// The personal access credential as the page keeps it. Replies are read defensively: blank
// texts are absent, times count only as finite numbers, and a record without any identity
// (uuid, key or key prefix) is no record at all.

export interface UserSecretKey {
  uuid: string | null;
  sk: string | null;
  skPrefix: string | null;
  accountUuid: string | null;
  anchorWorkspaceUuid: string | null;
  expiresAt: number | null;
  lastUsedAt: number | null;
  createdAt: number | null;
  updatedAt: number | null;
}

export const SECRET_KEY_PLACEHOLDER = '<api-key>';
const MASK = '*'.repeat(12);

function text(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}

function time(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

export function readUserSecretKey(raw: unknown): UserSecretKey | null {
  if (!raw || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const record = raw as Record<string, unknown>;
  const key: UserSecretKey = {
    uuid: text(record.uuid),
    sk: text(record.sk),
    skPrefix: text(record.sk_prefix),
    accountUuid: text(record.account_uuid),
    anchorWorkspaceUuid: text(record.anchor_workspace_uuid),
    expiresAt: time(record.expires_at),
    lastUsedAt: time(record.last_used_at),
    createdAt: time(record.created_at),
    updatedAt: time(record.updated_at),
  };
  return key.uuid || key.sk || key.skPrefix ? key : null;
}

/** Twelve asterisks and the key's last four characters; the placeholder without a key. */
export function maskSecretKey(sk: string | null | undefined): string {
  if (!sk) return SECRET_KEY_PLACEHOLDER;
  return `${MASK}${sk.slice(-4)}`;
}

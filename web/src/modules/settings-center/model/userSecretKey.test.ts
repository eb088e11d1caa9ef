import { describe, expect, it } from 'vitest';

import { maskSecretKey, readUserSecretKey } from './userSecretKey';

describe('readUserSecretKey', () => {
  it('maps the wire record, trimming texts and keeping finite times only', () => {
    expect(
      readUserSecretKey({ uuid: ' u1 ', sk: 'sk-abc', sk_prefix: '', account_uuid: 'a', anchor_workspace_uuid: 'w', expires_at: null, last_used_at: Number.NaN, created_at: 5, updated_at: '6' }),
    ).toEqual({ uuid: 'u1', sk: 'sk-abc', skPrefix: null, accountUuid: 'a', anchorWorkspaceUuid: 'w', expiresAt: null, lastUsedAt: null, createdAt: 5, updatedAt: null });
  });

  it.each([[null], [[]], ['sk'], [{}], [{ uuid: '  ', sk: '' }], [{ account_uuid: 'a' }]])('%j is no record', (raw) => {
    expect(readUserSecretKey(raw)).toBeNull();
  });

  it('counts a record with only a key prefix', () => {
    expect(readUserSecretKey({ sk_prefix: 'sk-' })?.skPrefix).toBe('sk-');
  });
});

describe('maskSecretKey', () => {
  it.each([
    ['0123456789abcdefghijklmnopqrst', '************qrst'],
    ['ab', '************ab'],
    [null, '<api-key>'],
    ['', '<api-key>'],
  ])('%j → %s', (sk, expected) => {
    expect(maskSecretKey(sk)).toBe(expected);
  });
});

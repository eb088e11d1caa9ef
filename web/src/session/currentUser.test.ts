import { describe, expect, it } from 'vitest';

import { accountUuidOf, consoleApiOf, consoleUrlOf, currentUserSchema, resolveWorkspaceUuid, siteCodeOf } from './currentUser';

describe('current user', () => {
  it('reads fields of unexpected types as absent and keeps unknown fields', () => {
    const user = currentUserSchema.parse({
      user_uuid: 7,
      roles: ['owner', 3],
      accountInfo: 'nope',
      siteInfo: { site_code: ' s ', console: 'https://c', console_api: null },
      workspaceInfo: { uuid: 'w', enableAI: 'yes' },
      extra: { kept: true },
    });
    expect(user).toMatchObject({ user_uuid: undefined, roles: ['owner'], accountInfo: undefined, extra: { kept: true } });
    expect(siteCodeOf(user)).toBe('s');
    expect(consoleUrlOf(user)).toBe('https://c');
    expect(consoleApiOf(user)).toBeNull();
    expect(accountUuidOf(user)).toBeNull();
  });

  it('refuses a reply that is not an object', () => {
    expect(() => currentUserSchema.parse('x')).toThrow();
  });

  it.each([
    [' pref ', {}, 'pref'],
    [null, { current_workspace_uuid: ' ', default_workspace_uuid: 'd', workspaceInfo: { uuid: 'i' } }, 'd'],
    [null, { workspaceInfo: { uuid: 'i' } }, 'i'],
    [null, {}, null],
  ])('workspace: preferred %j', (preferred, reply, expected) => {
    expect(resolveWorkspaceUuid(preferred, currentUserSchema.parse(reply))).toBe(expected);
  });
});

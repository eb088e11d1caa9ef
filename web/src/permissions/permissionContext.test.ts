import { describe, expect, it } from 'vitest';

import type { CurrentUser } from '../session/currentUser';
import { permissionChecks, permissionContextOf } from './permissionContext';

const checks = (user: CurrentUser | null, workspace: string | null = 'w') => permissionChecks(permissionContextOf(user, workspace));

describe('permission context', () => {
  it.each([
    ['roles win over roleInfo', { user_uuid: 'u', roles: ['wsAdmin'], roleInfo: [{ uuid: 'member' }] }, { accountUuid: 'u', roleUuids: ['wsAdmin'], subjects: ['user:u', 'role:wsAdmin'] }],
    ['account from accountInfo', { accountInfo: { uuid: ' a1 ' }, roleInfo: [{ uuid: 'r' }, { uuid: ' ' }] }, { accountUuid: 'a1', roleUuids: ['r'], subjects: ['user:a1', 'role:r'] }],
    ['duplicate roles once', { user_uuid: 'u', roles: ['r', ' r '] }, { subjects: ['user:u', 'role:r'] }],
    ['nobody', null, { accountUuid: null, roleUuids: [], subjects: [] }],
  ])('%s', (_name, user, expected) => {
    expect(permissionContextOf(user as CurrentUser, ' w ')).toMatchObject({ ...expected, workspaceUuid: 'w' });
  });
});

describe('permission checks', () => {
  const member = { user_uuid: 'a1', roles: ['member'] };
  const admin = { user_uuid: 'boss', roles: ['owner'] };

  it.each([
    ['create task needs the workspace', checks(member, null).canCreateTask(), false],
    ['create task when identified', checks(member).canCreateTask(), true],
    ['member cannot manage agents', checks(member).canManageAgent(), false],
    ['owner manages agents', checks(admin).canManageAgent(), true],
    ['creator with blanks manages the session', checks(member).canManageSession({ createdBy: '  user:a1 ' }), true],
    ['admin gets no session exception', checks(admin).canManageSession({ createdBy: 'user:a1' }), false],
    ['admin manages collaboration of others', checks(admin).canManageAgentCollaboration({ createdBy: 'user:a1' }), true],
    ['empty permission set denies a member', checks(member).canReadAgent({ permissionSet: [] }), false],
    ['role entry grants reading', checks(member).canReadAgent({ permissionSet: [' role:member '] }), true],
    ['admin reads any agent', checks(admin).canReadAgent({ permissionSet: null }), true],
    ['participant reads the session', checks(member).canReadSession({ participantIds: ['agent:x', 'user:a1'] }), true],
    ['admin is no participant', checks(admin).canReadTask({ participantIds: ['user:a1'] }), false],
  ])('%s', (_name, actual, expected) => {
    expect(actual).toBe(expected);
  });
});

import type { CurrentUser } from '../session/currentUser';
import { trimmedOrNull } from '../session/scopeAddress';

// What the interface lets the signed-in user do. The backend stays the judge; these answers only
// hide or disable what it would refuse.

/** "user:<account id>" or "role:<role id>", as found in permission sets and participant lists. */
export type PermissionSubject = string;

export const WORKSPACE_ADMIN_ROLES: readonly string[] = ['owner', 'wsAdmin'];

export interface PermissionContext {
  accountUuid: string | null;
  roleUuids: string[];
  subjects: PermissionSubject[];
  workspaceUuid: string | null;
}

export function permissionContextOf(user: CurrentUser | null, workspaceUuid: string | null): PermissionContext {
  const accountUuid = trimmedOrNull(user?.user_uuid) ?? trimmedOrNull(user?.accountInfo?.uuid);
  const rawRoles = user?.roles ?? user?.roleInfo?.map((role) => role.uuid) ?? [];
  const roleUuids = rawRoles.map((role) => trimmedOrNull(role)).filter((role): role is string => role !== null);
  const subjects = [...new Set([...(accountUuid ? [`user:${accountUuid}`] : []), ...roleUuids.map((role) => `role:${role}`)])];
  return { accountUuid, roleUuids, subjects, workspaceUuid: trimmedOrNull(workspaceUuid) };
}

export interface PermissionChecks {
  context: PermissionContext;
  canCreateTask(): boolean;
  canCreateSession(): boolean;
  canReadMcp(): boolean;
  canReadScheduledTask(): boolean;
  canManageAgent(): boolean;
  canManageMcp(): boolean;
  canManageScheduledTask(): boolean;
  canManageSkill(): boolean;
  isWorkspaceAdmin(): boolean;
  canManageAgentCollaboration(input: { createdBy?: string | null }): boolean;
  canManageSession(input: { createdBy?: string | null }): boolean;
  canReadAgent(input: { permissionSet?: readonly string[] | null }): boolean;
  canReadSession(input: { participantIds?: readonly string[] | null }): boolean;
  canReadTask(input: { participantIds?: readonly string[] | null }): boolean;
}

export function permissionChecks(context: PermissionContext): PermissionChecks {
  const identified = () => context.accountUuid !== null && context.workspaceUuid !== null;
  const admin = () => context.roleUuids.some((role) => WORKSPACE_ADMIN_ROLES.includes(role));
  const matches = (list: readonly string[] | null | undefined) =>
    !!list && list.some((entry) => typeof entry === 'string' && context.subjects.includes(entry.trim()));
  const isCreator = (createdBy: string | null | undefined) =>
    context.accountUuid !== null && typeof createdBy === 'string' && createdBy.trim() === `user:${context.accountUuid}`;
  const canReadSession = ({ participantIds }: { participantIds?: readonly string[] | null }) =>
    context.accountUuid !== null && matches(participantIds);
  return {
    context,
    canCreateTask: identified,
    canCreateSession: identified,
    canReadMcp: identified,
    canReadScheduledTask: identified,
    canManageAgent: admin,
    canManageMcp: admin,
    canManageScheduledTask: admin,
    canManageSkill: admin,
    isWorkspaceAdmin: admin,
    canManageAgentCollaboration: ({ createdBy }) => admin() || isCreator(createdBy),
    canManageSession: ({ createdBy }) => isCreator(createdBy),
    canReadAgent: ({ permissionSet }) => admin() || matches(permissionSet),
    canReadSession,
    canReadTask: canReadSession,
  };
}

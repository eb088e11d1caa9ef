import { useMemo } from 'react';

import { useSessionStore } from '../session/sessionStore';
import { permissionChecks, permissionContextOf, type PermissionChecks } from './permissionContext';

export function usePermissions(): PermissionChecks {
  const user = useSessionStore((state) => state.currentUser);
  const workspaceUuid = useSessionStore((state) => state.currentWorkspaceUuid);
  return useMemo(() => permissionChecks(permissionContextOf(user, workspaceUuid)), [user, workspaceUuid]);
}

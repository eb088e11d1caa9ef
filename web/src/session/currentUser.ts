import type { CurrentUser } from '../api/replies';
import { trimmedOrNull } from './scopeAddress';

// The current user is checked by the reply schema of its operation, where it enters.
export { currentUserSchema, type CurrentUser } from '../api/replies';

export function accountUuidOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.accountInfo?.uuid);
}

export function siteCodeOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.siteInfo?.site_code);
}

export function consoleUrlOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.siteInfo?.console);
}

export function consoleApiOf(user: CurrentUser | null | undefined): string | null {
  return trimmedOrNull(user?.siteInfo?.console_api);
}

export function resolveWorkspaceUuid(preferred: string | null | undefined, user: CurrentUser | null | undefined): string | null {
  return (
    trimmedOrNull(preferred) ??
    trimmedOrNull(user?.current_workspace_uuid) ??
    trimmedOrNull(user?.default_workspace_uuid) ??
    trimmedOrNull(user?.workspaceInfo?.uuid)
  );
}
